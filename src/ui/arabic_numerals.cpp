/*
 * Turns ASCII digits into Arabic-Indic ones and fills numbered placeholders in texts. Integers are
 * written with std::to_string and then passed through the UTF-8 arDigits(), while a TrArg holds
 * one of three kinds of value and gives its text when asked. The tr() overloads all end in the
 * string_view one, which copies the text and swaps in arguments as it meets them. Nothing is kept
 * between calls.
 */
#include "ui/arabic_numerals.h"

#include <charconv>
#include <system_error>

namespace zilofa {

namespace {

// U+0660 ARABIC-INDIC DIGIT ZERO, in UTF-8 "\xD9\xA0"; the other nine follow it.
void appendArabicDigit(std::string& out, char ascii)
{
    out += '\xD9';
    // The digit changes just the second byte: '7' gives 0xA0 + 7 = 0xA7. The caller must pass '0'
    // to '9'.
    out += static_cast<char>(0xA0 + (ascii - '0'));
}

} // namespace

std::string TrArg::text() const
{
    if (const auto* integer = std::get_if<std::int64_t>(&m_value)) return ar(*integer);
    if (const auto* text = std::get_if<std::string>(&m_value)) return *text;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(m_value));
    return std::string(buffer, result.ptr);
}

std::string ar(std::int64_t value)
{
    return arDigits(std::to_string(value));
}

std::string arDigits(std::string_view utf8)
{
    std::string out;
    // A digit grows from one byte to two, so twice the input is the most the result can need.
    out.reserve(utf8.size() * 2);
    for (const char c : utf8) {
        if (c >= '0' && c <= '9')
            appendArabicDigit(out, c);
        else
            out += c;
    }
    return out;
}

QString arDigits(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) c = QChar(0x0660 + (c.unicode() - '0'));
    return out;
}

std::string tr(std::string_view text, std::initializer_list<TrArg> args)
{
    // One pass over the text: an argument that itself contains "{1}" is never expanded again.
    const std::size_t count = args.size();
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{') {
            std::size_t index = 0;
            const char* first = text.data() + i + 1;
            const char* last = text.data() + text.size();
            // Accepted is a plain index closed by '}' and below the argument count. With two
            // arguments "{1}" is replaced, while "{}", "{01}", "{5}" and a number too large for
            // size_t are copied as they stand, brace first.
            const auto [end, error] = std::from_chars(first, last, index);
            if (error == std::errc() && end != first && end != last && *end == '}' && index < count
                && (end - first == 1 || *first != '0')) {
                out += (args.begin() + index)->text();
                i = static_cast<std::size_t>(end - text.data()) + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

std::string tr(const char* text, std::initializer_list<TrArg> args)
{
    return tr(std::string_view(text), args);
}

QString tr(const QString& text, std::initializer_list<TrArg> args)
{
    return QString::fromStdString(tr(std::string_view(text.toStdString()), args));
}

} // namespace zilofa
