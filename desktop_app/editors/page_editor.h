#pragma once

#include <QWidget>

#include <engine/schema.h>

namespace qingshu {

/// One condition page: the head line with its switches and band, and the page's editors.
class PageEditor : public QWidget {
  Q_OBJECT
 public:
  PageEditor(QWidget* parent, const engine::SchemaPage& page);

  /// The page's PagePayload. Throws engine::EngineError on a bad tolerance text.
  engine::json collect() const;
  /// Puts a saved PagePayload back into the page.
  void apply(const engine::json& page);

  const engine::SchemaPage& page() const { return page_; }

 private:
  engine::SchemaPage page_;
};

}  // namespace qingshu
