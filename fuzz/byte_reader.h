// Reads a fuzz input from the front, a field at a time, so that seed inputs
// can be written by hand (see make_seeds.py): every field is little-endian,
// and a read past the end gives zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool empty() const { return pos_ >= size_; }

  template <typename T>
  T read() {
    T value{};
    const size_t n = pos_ < size_ ? (size_ - pos_ < sizeof(T) ? size_ - pos_ : sizeof(T)) : 0;
    if (n > 0) std::memcpy(&value, data_ + pos_, n);
    pos_ += sizeof(T);
    return value;
  }

  uint8_t u8() { return read<uint8_t>(); }
  uint32_t u32() { return read<uint32_t>(); }
  int32_t i32() { return read<int32_t>(); }
  double f64() { return read<double>(); }

  // A choice among `count` (at least 1) options, from one byte.
  size_t pick(size_t count) { return u8() % count; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};
