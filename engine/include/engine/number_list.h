#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "engine/json.h"
#include "engine/numbers.h"

namespace engine {

/// A list of numbers held as indices, in a given order, repeats allowed. It reads
/// as the three-digit texts of ALL, so results stay cheap until they are printed.
class NumberList {
 public:
  /// Reads the entries as texts.
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::string;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::string*;
    using reference = const std::string&;

    const_iterator() = default;
    explicit const_iterator(const std::uint16_t* at) : at_(at) {}
    reference operator*() const { return all_numbers()[*at_]; }
    pointer operator->() const { return &**this; }
    reference operator[](difference_type n) const { return *(*this + n); }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++at_;
      return old;
    }
    const_iterator& operator--() {
      --at_;
      return *this;
    }
    const_iterator operator--(int) {
      const_iterator old = *this;
      --at_;
      return old;
    }
    const_iterator& operator+=(difference_type n) {
      at_ += n;
      return *this;
    }
    const_iterator& operator-=(difference_type n) {
      at_ -= n;
      return *this;
    }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const_iterator a, const_iterator b) { return a.at_ - b.at_; }
    friend auto operator<=>(const_iterator a, const_iterator b) = default;

   private:
    const std::uint16_t* at_ = nullptr;
  };
  using iterator = const_iterator;
  using value_type = std::string;
  using size_type = std::size_t;

  NumberList() = default;
  /// The members of a set, ascending.
  explicit NumberList(const NumberSet& set);

  /// Appends the number with index `index` (0..999).
  void push_back(int index) { indices_.push_back(static_cast<std::uint16_t>(index)); }
  void reserve(std::size_t size) { indices_.reserve(size); }
  std::size_t size() const { return indices_.size(); }
  bool empty() const { return indices_.empty(); }

  /// The index 0..999 of entry `i`.
  int index(std::size_t i) const { return indices_[i]; }
  const std::vector<std::uint16_t>& indices() const { return indices_; }
  const std::string& operator[](std::size_t i) const { return all_numbers()[indices_[i]]; }
  const_iterator begin() const { return const_iterator(indices_.data()); }
  const_iterator end() const { return const_iterator(indices_.data() + indices_.size()); }

  /// The entries as a set.
  NumberSet to_set() const;
  /// The entries as texts. Implicit, so that callers that keep texts can take a result's list.
  operator std::vector<std::string>() const;

  friend bool operator==(const NumberList& a, const NumberList& b) = default;
  friend bool operator==(const NumberList& a, const std::vector<std::string>& b);

 private:
  std::vector<std::uint16_t> indices_;
};

/// The list as a JSON array of texts.
json to_json(const NumberList& list);

}  // namespace engine
