#pragma once

// A small HTTP server on 127.0.0.1 for the tests of the online update: canned answers by
// path, every request recorded. No test reaches past this machine.

#include <deque>
#include <map>
#include <vector>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

namespace qingshu::test {

// One canned answer of the local server.
struct Canned {
  int status = 200;
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;
  /// Accept the request and never answer.
  bool stall = false;
};

// A request the local server received.
struct Received {
  QString path;
  QUrlQuery query;
  std::map<QByteArray, QByteArray> headers;  // names in lower case

  QByteArray header(const QByteArray& name) const {
    const auto it = headers.find(name.toLower());
    return it == headers.end() ? QByteArray() : it->second;
  }
};

// An HTTP/1.1 server on 127.0.0.1 that answers each path with the answers queued for it
// (the last one again and again), 404 for any other, and records every request.
class LocalServer : public QObject {
 public:
  LocalServer() {
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { accept(); });
    listening_ = server_.listen(QHostAddress::LocalHost);
  }

  bool listening() const { return listening_; }
  QString url(const QString& target) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(target);
  }
  /// Queues an answer for a path, or for a path with one query item ("/j?pageNo=2").
  void on(const QString& target, Canned answer) { answers_[target].push_back(std::move(answer)); }
  void on(const QString& target, const QByteArray& body) {
    on(target, Canned{200, body, {}, false});
  }
  const std::vector<Received>& requests() const { return requests_; }
  std::vector<Received> requests_for(const QString& path) const {
    std::vector<Received> found;
    for (const Received& request : requests_) {
      if (request.path == path) found.push_back(request);
    }
    return found;
  }

 private:
  void accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      auto* buffer = new QByteArray;
      QObject::connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0) return;
        const QByteArray head = buffer->left(end);
        buffer->clear();
        answer(socket, head);
      });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  }

  void answer(QTcpSocket* socket, const QByteArray& head) {
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    const QUrl target(QString::fromLatin1(first.value(1)));
    Received request{target.path(), QUrlQuery(target), {}};
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      if (colon > 0) {
        request.headers[lines[i].left(colon).trimmed().toLower()] =
            lines[i].mid(colon + 1).trimmed();
      }
    }
    requests_.push_back(request);
    const Canned canned = next_answer(request);
    if (canned.stall) return;
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(canned.status) + " X\r\n";
    reply += "Content-Length: " + QByteArray::number(canned.body.size()) + "\r\n";
    reply += "Connection: close\r\n";
    for (const auto& [name, value] : canned.headers) reply += name + ": " + value + "\r\n";
    reply += "\r\n" + canned.body;
    socket->write(reply);
    socket->disconnectFromHost();
  }

  Canned next_answer(const Received& request) {
    std::deque<Canned>* queue = nullptr;
    for (const auto& [key, value] : request.query.queryItems()) {
      const auto it =
          answers_.find(request.path + QLatin1Char('?') + key + QLatin1Char('=') + value);
      if (it != answers_.end()) queue = &it->second;
    }
    if (queue == nullptr) {
      const auto it = answers_.find(request.path);
      if (it == answers_.end()) return Canned{404, "not here", {}, false};
      queue = &it->second;
    }
    Canned canned = queue->front();
    if (queue->size() > 1) queue->pop_front();
    return canned;
  }

  QTcpServer server_;
  bool listening_ = false;
  std::map<QString, std::deque<Canned>> answers_;
  std::vector<Received> requests_;
};

}  // namespace qingshu::test
