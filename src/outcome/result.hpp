#pragma once
// The one failure shape of the layers below the handlers: a value, or the reason there is none.
// The reason is written for the operator (it goes to the console or the error log); what the client
// is told is decided by the handler that receives it. Nothing here throws.
//
//   outcome::Result<std::string> read(...);        // the text, or why it could not be read
//   outcome::Done write(...);                       // nothing, or why it failed
//   if (!found) return showError(request, found.reason());
//
// Some results carry a usable value even when they fail (a query that failed still answers an
// empty list): `valueOr` gives that fallback without a second branch.
//
// A failure may also carry the number the failing part gives it (the database's error number), so
// that a caller can tell one known failure from the rest without reading the text: `errorNumber()`.

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace outcome {

struct Failure {
    std::string reason;
    // The database's error number behind the failure, for a caller that answers some of them
    // apart (a deadlock that outlived its retry is a conflict, not an outage); 0 when none.
    unsigned errorNumber = 0;
};

inline Failure fail(std::string reason, unsigned errorNumber = 0) { return Failure{std::move(reason), errorNumber}; }

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    const T& value() const& { return std::get<0>(state_); }
    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }

    T valueOr(T fallback) const& { return ok() ? value() : std::move(fallback); }
    T valueOr(T fallback) && { return ok() ? std::move(*this).value() : std::move(fallback); }

    // Empty when ok().
    const std::string& reason() const {
        static const std::string none;
        return ok() ? none : std::get<1>(state_).reason;
    }
    unsigned errorNumber() const { return ok() ? 0 : std::get<1>(state_).errorNumber; }

private:
    std::variant<T, Failure> state_;
};

// The result of something that has no value to give back.
class [[nodiscard]] Done {
public:
    Done() = default;
    Done(Failure failure) : failure_(std::move(failure)) {}

    bool ok() const { return !failure_; }
    explicit operator bool() const { return ok(); }
    const std::string& reason() const {
        static const std::string none;
        return failure_ ? failure_->reason : none;
    }
    unsigned errorNumber() const { return failure_ ? failure_->errorNumber : 0; }

private:
    std::optional<Failure> failure_;
};

}  // namespace outcome
