// Replicated lists: an ordered list of records that only the server writes and every peer reads.
//
// T travels with Codec<T> (codec.h): records declare NetworkSerialize(BufferSerializer&), or a
// Codec specialisation. Register the list in the behaviour's constructor (RegisterList).
//
// Rules:
// - While the network runs and this peer is not the server, every write (Add, Insert, Remove,
//   RemoveAt, Set, Clear) is refused with an error log and answers false; nothing throws.
// - OnListChanged runs for every change: on the server at once, inside the write, and on every
//   client when the change arrives, in the server's order.
// - A joining client gets the whole list with the object's spawn state, silently.
// - Changes go out at the end of the frame, after that frame's procedures.
#pragma once
#include <concepts>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/log.h"
#include "platform/net/codec.h"
#include "platform/net/event.h"

namespace net {

class NetworkBehaviour;

enum class NetworkListEventType : uint8_t { Add = 0, Insert = 1, Remove = 2, RemoveAt = 3, Value = 4, Clear = 5 };

template <class T>
struct NetworkListEvent {
    NetworkListEventType Type = NetworkListEventType::Add;
    T Value{};          // the added, inserted, removed or new value
    T PreviousValue{};  // for Value: the value it replaced
    int Index = -1;     // position concerned; -1 for Clear
};

class NetworkListBase {
public:
    NetworkListBase() = default;
    virtual ~NetworkListBase() = default;
    NetworkListBase(const NetworkListBase&) = delete;
    NetworkListBase& operator=(const NetworkListBase&) = delete;

    const std::string& Name() const { return name_; }
    NetworkBehaviour* Behaviour() const { return behaviour_; }
    int Index() const { return index_; }

    // ---- used by the library ----
    virtual void WriteSnapshot(Writer& w) const = 0;
    // Replaces the content silently; all or nothing.
    virtual bool ApplySnapshot(Reader& r) = 0;
    // Whether changes numbered above `afterSeq` are waiting.
    virtual bool HasPending(uint64_t afterSeq) const = 0;
    // count, then the waiting changes numbered above `afterSeq`.
    virtual void WritePending(Writer& w, uint64_t afterSeq) const = 0;
    // Applies received changes (all or nothing; the reader must end with them), then raises their events.
    virtual bool ApplyChanges(Reader& r) = 0;
    virtual void ClearPending() = 0;

protected:
    // Refuses writes on a running client (logged).
    bool CheckWrite(const char* operation) const;
    // The change number for a write to send later, or 0 when nothing needs sending (not spawned).
    uint64_t RecordSeq() const;

private:
    friend class NetworkBehaviour;
    NetworkBehaviour* behaviour_ = nullptr;
    int index_ = -1;
    std::string name_;
};

template <class T>
class NetworkList : public NetworkListBase {
public:
    using value_type = T;
    NetworkList() = default;

    Event<const NetworkListEvent<T>&> OnListChanged;

    int Count() const { return static_cast<int>(items_.size()); }
    // The record at `index`; a default record (logged) when out of range.
    T Get(int index) const {
        if (index < 0 || index >= Count()) {
            engine::LogError("NetworkList: index " + std::to_string(index) + " is out of range");
            return T{};
        }
        return items_[static_cast<size_t>(index)];
    }
    const T& operator[](int index) const { return items_.at(static_cast<size_t>(index)); }
    const std::vector<T>& Items() const { return items_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    int IndexOf(const T& v) const {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == v) return static_cast<int>(i);
        return -1;
    }
    bool Contains(const T& v) const { return IndexOf(v) >= 0; }

    bool Add(const T& v) {
        if (!CheckWrite("Add")) return false;
        items_.push_back(v);
        Emit({NetworkListEventType::Add, v, T{}, Count() - 1});
        return true;
    }
    bool Insert(int index, const T& v) {
        if (!CheckWrite("Insert")) return false;
        if (index < 0 || index > Count()) return OutOfRange("Insert", index);
        items_.insert(items_.begin() + index, v);
        Emit({NetworkListEventType::Insert, v, T{}, index});
        return true;
    }
    // Removes the first record equal to `v`; false when there is none.
    bool Remove(const T& v) {
        if (!CheckWrite("Remove")) return false;
        int i = IndexOf(v);
        if (i < 0) return false;
        T old = items_[static_cast<size_t>(i)];
        items_.erase(items_.begin() + i);
        Emit({NetworkListEventType::Remove, old, T{}, i});
        return true;
    }
    bool RemoveAt(int index) {
        if (!CheckWrite("RemoveAt")) return false;
        if (index < 0 || index >= Count()) return OutOfRange("RemoveAt", index);
        T old = items_[static_cast<size_t>(index)];
        items_.erase(items_.begin() + index);
        Emit({NetworkListEventType::RemoveAt, old, T{}, index});
        return true;
    }
    // Replaces the record at `index`; raises a Value event only when it really changes.
    bool Set(int index, const T& v) {
        if (!CheckWrite("Set")) return false;
        if (index < 0 || index >= Count()) return OutOfRange("Set", index);
        T old = items_[static_cast<size_t>(index)];
        if (old == v) return true;
        items_[static_cast<size_t>(index)] = v;
        Emit({NetworkListEventType::Value, v, old, index});
        return true;
    }
    bool Clear() {
        if (!CheckWrite("Clear")) return false;
        items_.clear();
        Emit({NetworkListEventType::Clear, T{}, T{}, -1});
        return true;
    }

    // ---- library side ----
    void WriteSnapshot(Writer& w) const override {
        WritePackedU64(w, items_.size());
        for (const T& v : items_) net::Write(w, v);
    }
    bool ApplySnapshot(Reader& r) override {
        uint64_t n;
        if (!ReadBoundedCount(r, n, 1)) return false;
        std::vector<T> fresh;
        for (uint64_t i = 0; i < n; ++i) {
            T v{};
            if (!net::Read(r, v)) return false;
            fresh.push_back(std::move(v));
        }
        items_ = std::move(fresh);
        return true;
    }
    bool HasPending(uint64_t afterSeq) const override {
        for (auto& p : pending_)
            if (p.seq > afterSeq) return true;
        return false;
    }
    void WritePending(Writer& w, uint64_t afterSeq) const override {
        uint64_t n = 0;
        for (auto& p : pending_) n += p.seq > afterSeq;
        WritePackedU64(w, n);
        for (auto& p : pending_) {
            if (p.seq <= afterSeq) continue;
            w.WriteByte(static_cast<uint8_t>(p.e.Type));
            switch (p.e.Type) {
                case NetworkListEventType::Add: net::Write(w, p.e.Value); break;
                case NetworkListEventType::Insert:
                case NetworkListEventType::Remove:
                case NetworkListEventType::Value:
                    WritePackedU64(w, static_cast<uint64_t>(p.e.Index));
                    net::Write(w, p.e.Value);
                    break;
                case NetworkListEventType::RemoveAt: WritePackedU64(w, static_cast<uint64_t>(p.e.Index)); break;
                case NetworkListEventType::Clear: break;
            }
        }
    }
    bool ApplyChanges(Reader& r) override {
        uint64_t n;
        if (!ReadBoundedCount(r, n, 1)) return false;
        std::vector<T> items = items_;
        std::vector<NetworkListEvent<T>> raised;
        for (uint64_t k = 0; k < n; ++k) {
            uint8_t type;
            if (!r.ReadByte(type) || type > static_cast<uint8_t>(NetworkListEventType::Clear)) return false;
            NetworkListEvent<T> e;
            e.Type = static_cast<NetworkListEventType>(type);
            uint64_t index = 0;
            bool hasIndex = e.Type != NetworkListEventType::Add && e.Type != NetworkListEventType::Clear;
            bool hasValue = e.Type != NetworkListEventType::RemoveAt && e.Type != NetworkListEventType::Clear;
            if (hasIndex && !ReadPackedU64(r, index)) return false;
            if (hasValue && !net::Read(r, e.Value)) return false;
            size_t size = items.size();
            switch (e.Type) {
                case NetworkListEventType::Add:
                    items.push_back(e.Value);
                    e.Index = static_cast<int>(size);
                    break;
                case NetworkListEventType::Insert:
                    if (index > size) return false;
                    items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), e.Value);
                    break;
                case NetworkListEventType::Remove:
                case NetworkListEventType::RemoveAt:
                    if (index >= size) return false;
                    e.Value = items[index];
                    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
                    break;
                case NetworkListEventType::Value:
                    if (index >= size) return false;
                    e.PreviousValue = items[index];
                    items[index] = e.Value;
                    break;
                case NetworkListEventType::Clear: items.clear(); break;
            }
            if (hasIndex) e.Index = static_cast<int>(index);
            raised.push_back(std::move(e));
        }
        if (!r.AtEnd()) return false;
        items_ = std::move(items);
        for (auto& e : raised) OnListChanged.Invoke(e);
        return true;
    }
    void ClearPending() override { pending_.clear(); }

private:
    struct Pending {
        uint64_t seq;
        NetworkListEvent<T> e;
    };
    void Emit(NetworkListEvent<T> e) {
        if (uint64_t seq = RecordSeq()) pending_.push_back({seq, e});
        OnListChanged.Invoke(e);
    }
    bool OutOfRange(const char* op, int index) const {
        engine::LogError(std::string("NetworkList.") + op + ": index " + std::to_string(index) + " is out of range");
        return false;
    }

    std::vector<T> items_;
    std::vector<Pending> pending_;
};

}  // namespace net
