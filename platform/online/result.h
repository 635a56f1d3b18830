// Outcomes of the online service calls: a value or a typed error. The calls never throw.
#pragma once
#include <optional>
#include <string>
#include <utility>

namespace online {

enum class ServiceKind { Authentication, Lobby, Relay, GameServices };

// A failure of one service: its numeric reason (platform/online/reasons.h) and the message.
struct ServiceError {
    ServiceKind service = ServiceKind::Lobby;
    int reason = 0;
    std::string message;
};

// "lobby service error 16001: lobby not found" (for logs).
std::string Describe(const ServiceError& e);
// The reason a service reports when the server did not answer.
int UnreachableReason(ServiceKind s);
// The reason a service reports for an unusable answer or an internal failure.
int InternalReason(ServiceKind s);
// The reason a service reports for a refused token.
int UnauthorizedReason(ServiceKind s);

// The value of a call that answers nothing.
struct Done {};

template <class T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(ServiceError error) : error_(std::move(error)) {}
    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // The value; only valid when ok().
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    // The error; only meaningful when !ok().
    const ServiceError& error() const { return error_; }

private:
    std::optional<T> value_;
    ServiceError error_;
};

}  // namespace online
