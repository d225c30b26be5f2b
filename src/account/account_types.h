#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace zilofa {

// Why an account or sync operation failed, in English for the log. Users see the fixed Arabic texts
// of the account card instead.
struct AccountFailure {
    std::string message;
    bool operator==(const AccountFailure&) const = default;
};

// A finished asynchronous operation: its value, or why it failed.
template <typename T>
using Outcome = std::variant<T, AccountFailure>;

// A finished operation that gives nothing back: empty when it succeeded.
using Done = std::function<void(std::optional<AccountFailure>)>;

template <typename T>
const AccountFailure* failureOf(const Outcome<T>& outcome)
{
    return std::get_if<AccountFailure>(&outcome);
}

} // namespace zilofa
