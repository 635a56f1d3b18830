// Byte buffers for network messages: a growing (optionally capped) Writer and a bounded Reader.
//
// All multi-byte values are little-endian. A Reader never reads past its end: a read that
// would underflow returns false, leaves the output untouched and marks the reader failed, and
// every later read fails too. A capped Writer refuses a write that would pass its cap and
// marks itself overflowed; an overflowed writer is never sent.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace net {

class Writer {
public:
    // An uncapped writer that grows as needed.
    Writer() = default;
    // A writer holding at most `maxBytes` bytes (e.g. 1500 for one datagram).
    explicit Writer(size_t maxBytes) : cap_(maxBytes) { bytes_.reserve(maxBytes < 4096 ? maxBytes : 4096); }

    void WriteByte(uint8_t v);
    void WriteBytes(const uint8_t* data, size_t size);
    void WriteBytes(std::span<const uint8_t> data) { WriteBytes(data.data(), data.size()); }
    void WriteBool(bool v) { WriteByte(v ? 1 : 0); }
    void WriteU16(uint16_t v);
    void WriteU32(uint32_t v);
    void WriteU64(uint64_t v);
    void WriteI32(int32_t v) { WriteU32(static_cast<uint32_t>(v)); }
    void WriteI64(int64_t v) { WriteU64(static_cast<uint64_t>(v)); }
    // IEEE 754 single / double, little-endian.
    void WriteF32(float v);
    void WriteF64(double v);

    // True once a write was refused by the cap.
    bool overflowed() const { return overflowed_; }
    size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    const uint8_t* data() const { return bytes_.data(); }
    std::span<const uint8_t> bytes() const { return {bytes_.data(), bytes_.size()}; }
    // Empties the writer (the cap stays) and clears the overflow mark.
    void Clear() { bytes_.clear(); overflowed_ = false; }

private:
    bool Room(size_t n);
    std::vector<uint8_t> bytes_;
    size_t cap_ = SIZE_MAX;
    bool overflowed_ = false;
};

class Reader {
public:
    Reader() = default;
    // Reads the `size` bytes at `data`; the caller keeps them alive while the reader is used.
    Reader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}
    explicit Reader(std::span<const uint8_t> s) : Reader(s.data(), s.size()) {}
    explicit Reader(const Writer& w) : Reader(w.data(), w.size()) {}

    bool ReadByte(uint8_t& v);
    // Copies `size` bytes to `out`; fails without copying when fewer remain.
    bool ReadBytes(uint8_t* out, size_t size);
    // Any non-zero byte reads as true.
    bool ReadBool(bool& v);
    bool ReadU16(uint16_t& v);
    bool ReadU32(uint32_t& v);
    bool ReadU64(uint64_t& v);
    bool ReadI32(int32_t& v);
    bool ReadI64(int64_t& v);
    bool ReadF32(float& v);
    bool ReadF64(double& v);
    // Skips `size` bytes.
    bool Skip(size_t size);
    // A reader over the next `size` bytes, which this reader skips; a failed empty reader when short.
    Reader Sub(size_t size);
    // The bytes not read yet.
    std::span<const uint8_t> Rest() const { return {data_ + pos_, size_ - pos_}; }

    size_t remaining() const { return size_ - pos_; }
    size_t position() const { return pos_; }
    bool failed() const { return failed_; }
    bool AtEnd() const { return pos_ == size_; }
    // Marks the reader failed (a decoder found a bad value, not only a short buffer).
    void Fail() { failed_ = true; }

private:
    bool Take(size_t n);
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace net
