#pragma once

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace zilofa {

// Every number a player sees is written in Arabic-Indic digits (٠ to ٩).

// The integer in Arabic-Indic digits, with an ASCII minus sign when negative.
std::string ar(std::int64_t value);
// The text with each ASCII digit 0-9 replaced by its Arabic-Indic digit; nothing else changes.
std::string arDigits(std::string_view utf8);
QString arDigits(const QString& text);

// One argument of tr(): integers become Arabic-Indic digits, texts are used as they are, and reals
// are written in their shortest plain form (with ASCII digits, as any other text form).
class TrArg {
public:
    template <typename T>
    requires std::is_integral_v<T> &&(!std::is_same_v<T, bool>)&&(!std::is_same_v<T, char>)TrArg(T value)
        : m_value(static_cast<std::int64_t>(value))
    {}
    TrArg(double value)
        : m_value(value)
    {}
    TrArg(std::string text)
        : m_value(std::move(text))
    {}
    TrArg(const char* text)
        : m_value(std::string(text))
    {}
    TrArg(const QString& text)
        : m_value(text.toStdString())
    {}

    std::string text() const;

private:
    std::variant<std::int64_t, std::string, double> m_value;
};

// The program's text formatting. There is no translation table: texts are written in Arabic where
// they are used, and "{0}", "{1}", ... are replaced by the matching argument. Digits written in the
// text itself stay as they are.
//
// Inside a QObject subclass write zilofa::tr, since QObject::tr hides it.
std::string tr(std::string_view text, std::initializer_list<TrArg> args = {});
std::string tr(const char* text, std::initializer_list<TrArg> args = {});
QString tr(const QString& text, std::initializer_list<TrArg> args = {});

} // namespace zilofa
