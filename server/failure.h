// Outcomes of server operations: a value, or a numeric reason with a message (reasons are in
// platform/online/reasons.h). Nothing in the server throws across these boundaries.
#pragma once
#include <optional>
#include <string>
#include <utility>

namespace server {

struct Failure {
    int reason = 0;
    std::string message;
};

template <class T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure failure) : failure_(std::move(failure)) {}
    bool ok() const { return value_.has_value(); }
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    const Failure& failure() const { return failure_; }

private:
    std::optional<T> value_;
    Failure failure_;
};

// The outcome of an operation without a value: empty on success.
using Status = std::optional<Failure>;

inline Failure Fail(int reason, std::string message) { return Failure{reason, std::move(message)}; }

}  // namespace server
