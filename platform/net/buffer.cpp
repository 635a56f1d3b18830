/*
 * Implements the byte-level reads and writes that message encoding is built on. On the writing
 * side every append asks Room first, and on the reading side every read asks Take; both checks
 * latch, so a caller can run a whole series of calls and test for failure once at the end.
 */
#include "platform/net/buffer.h"

#include <cstring>

namespace net {

bool Writer::Room(size_t n) {
    if (overflowed_) return false;
    // Testing n against cap_ first keeps cap_ - n from wrapping. With a cap of 10 and 7 bytes
    // stored, 3 more fit (7 > 7 is false) and 4 are refused (7 > 6).
    if (n > cap_ || bytes_.size() > cap_ - n) {
        overflowed_ = true;
        return false;
    }
    return true;
}

void Writer::WriteByte(uint8_t v) {
    if (Room(1)) bytes_.push_back(v);
}

void Writer::WriteBytes(const uint8_t* data, size_t size) {
    // An empty write leaves before Room, so it never sets the overflow mark and data may be null.
    if (size == 0 || !Room(size)) return;
    bytes_.insert(bytes_.end(), data, data + size);
}

void Writer::WriteU16(uint16_t v) {
    uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    WriteBytes(b, 2);
}

void Writer::WriteU32(uint32_t v) {
    uint8_t b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
    // Appended in one call, so a cap refuses the whole value and never leaves half of it.
    WriteBytes(b, 4);
}

void Writer::WriteU64(uint64_t v) {
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
    WriteBytes(b, 8);
}

void Writer::WriteF32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    WriteU32(bits);
}

void Writer::WriteF64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    WriteU64(bits);
}

bool Reader::Take(size_t n) {
    // pos_ never passes size_, so the subtraction cannot wrap. Take only checks; the caller
    // advances pos_.
    if (failed_ || n > size_ - pos_) {
        failed_ = true;
        return false;
    }
    return true;
}

bool Reader::ReadByte(uint8_t& v) {
    if (!Take(1)) return false;
    v = data_[pos_++];
    return true;
}

bool Reader::ReadBytes(uint8_t* out, size_t size) {
    if (!Take(size)) return false;
    // An empty read may come with null pointers, which memcpy does not allow even for zero bytes.
    if (size) std::memcpy(out, data_ + pos_, size);
    pos_ += size;
    return true;
}

bool Reader::ReadBool(bool& v) {
    uint8_t b;
    if (!ReadByte(b)) return false;
    v = b != 0;
    return true;
}

bool Reader::ReadU16(uint16_t& v) {
    if (!Take(2)) return false;
    v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
}

bool Reader::ReadU32(uint32_t& v) {
    if (!Take(4)) return false;
    uint32_t r = 0;
    for (int i = 0; i < 4; ++i) r |= static_cast<uint32_t>(data_[pos_ + i]) << (8 * i);
    v = r;
    pos_ += 4;
    return true;
}

bool Reader::ReadU64(uint64_t& v) {
    if (!Take(8)) return false;
    uint64_t r = 0;
    for (int i = 0; i < 8; ++i) r |= static_cast<uint64_t>(data_[pos_ + i]) << (8 * i);
    v = r;
    pos_ += 8;
    return true;
}

bool Reader::ReadI32(int32_t& v) {
    uint32_t u;
    if (!ReadU32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
}

bool Reader::ReadI64(int64_t& v) {
    uint64_t u;
    if (!ReadU64(u)) return false;
    v = static_cast<int64_t>(u);
    return true;
}

bool Reader::ReadF32(float& v) {
    uint32_t u;
    if (!ReadU32(u)) return false;
    std::memcpy(&v, &u, 4);
    return true;
}

bool Reader::ReadF64(double& v) {
    uint64_t u;
    if (!ReadU64(u)) return false;
    std::memcpy(&v, &u, 8);
    return true;
}

bool Reader::Skip(size_t size) {
    if (!Take(size)) return false;
    pos_ += size;
    return true;
}

Reader Reader::Sub(size_t size) {
    // When too few bytes remain, both this reader and the returned one are failed.
    if (!Take(size)) {
        Reader bad;
        bad.failed_ = true;
        return bad;
    }
    Reader r(data_ + pos_, size);
    pos_ += size;
    return r;
}

}  // namespace net
