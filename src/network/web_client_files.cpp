/*
 * Loads the browser client into memory once, at construction, and answers request paths from it.
 * The constructor fills the catalogue from both folders, hashes what it kept into the version, and
 * only then can write the versioned folder into the page. find tries the page, then the catalogue
 * under the current prefix, then the extras' serve function. Answers are copies that share their
 * bodies through pointers, so handing one out copies no file contents.
 */
#include "network/web_client_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <algorithm>

namespace zilofa {

namespace {

constexpr std::string_view pageName = "index.html";
// Where the page names the client's folder; replaced by "/play/<version>".
constexpr std::string_view folderMark = "%PLAY%";
constexpr std::string_view foreverCache = "public, max-age=31536000, immutable";
constexpr std::string_view pageCache = "no-cache";
constexpr int versionDigits = 12;

std::optional<std::string> readResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll().toStdString();
}

// Names as they appear in our folders: letters, digits, '.', '_', '-' and '/' between parts.
bool plainName(std::string_view name)
{
    // With these two lines "a/../b", "a//b", "/a" and ".a" are refused, while "avatar/3-12-0.svg"
    // passes.
    if (name.empty() || name.front() == '.' || name.front() == '/') return false;
    if (name.find("..") != std::string_view::npos || name.find("//") != std::string_view::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
               || c == '-' || c == '/';
    });
}

// Every file under `root`, by its name relative to it.
std::vector<std::pair<std::string, QString>> filesUnder(const std::string& root)
{
    std::vector<std::pair<std::string, QString>> out;
    const QString base = QString::fromStdString(root);
    QDirIterator it(base, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.emplace_back(QDir(base).relativeFilePath(path).toStdString(), path);
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

std::string WebClientFiles::contentTypeOf(std::string_view name)
{
    static const std::pair<std::string_view, std::string_view> types[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".woff2", "font/woff2"},
        {".mp3", "audio/mpeg"},
        {".png", "image/png"},
        {".txt", "text/plain; charset=utf-8"},
    };
    // The name must be longer than the extension, so a bare ".js" has no type; the match is
    // case-sensitive, so "A.JS" has none either.
    for (const auto& [extension, type] : types)
        if (name.size() > extension.size() && name.ends_with(extension)) return std::string(type);
    return {};
}

WebClientFiles::WebClientFiles(WebExtras extras, const std::string& webRoot, const std::string& soundRoot)
    : m_extras(std::move(extras))
{
    std::optional<std::string> page;
    for (auto& [name, path] : filesUnder(webRoot)) {
        // The page stays out of m_files: its text needs the version, which is known only after the
        // files are hashed, and it gets a different cache rule.
        if (name == pageName) {
            page = readResource(path);
            continue;
        }
        if (auto body = readResource(path)) add(name, std::move(*body));
    }
    for (auto& [name, path] : filesUnder(soundRoot)) {
        if (!name.ends_with(".mp3")) continue;
        if (auto body = readResource(path)) add("sounds/" + name, std::move(*body));
    }

    QCryptographicHash digest(QCryptographicHash::Sha256);
    const auto feed = [&](std::string_view text) {
        digest.addData(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
        // The zero byte marks where a text ends: without it the pair "ab", "c" would hash like
        // "a", "bc".
        digest.addData(QByteArrayView("\0", 1));
    };
    for (const auto& [name, file] : m_files) {
        feed(name);
        feed(*file.body);
    }
    // The page is hashed with its marks still in place, since what replaces them is made from this
    // digest.
    feed(page.value_or(""));
    // A new extras version moves the whole folder, so browsers stop using answers they cached for
    // good.
    feed(m_extras.version);
    m_version = digest.result().toHex().left(versionDigits).toStdString();
    m_prefix = std::string(folder) + m_version + "/";

    if (page) {
        std::string text = std::move(*page);
        const std::string folderPath = std::string(folder) + m_version;
        // The inserted path has no closing slash, because the page keeps its own after the mark,
        // as in "%PLAY%/a.js". The search goes on behind the inserted path.
        for (std::size_t at = text.find(folderMark); at != std::string::npos;
             at = text.find(folderMark, at + folderPath.size()))
            text.replace(at, folderMark.size(), folderPath);
        m_page = withDeflated(WebFile{contentTypeOf(pageName), std::string(pageCache),
                                      std::make_shared<const std::string>(std::move(text))});
    }
}

WebFile WebClientFiles::withDeflated(WebFile file)
{
    const bool text = file.contentType.starts_with("text/") || file.contentType == "image/svg+xml";
    // The other types are compressed formats already, and very small bodies gain too little to be
    // worth a second copy.
    if (!text || !file.body || file.body->size() < 256) return file;
    // qCompress writes the length first, then the zlib stream that "deflate" means in HTTP.
    const QByteArray packed = qCompress(QByteArray::fromStdString(*file.body), 9).mid(4);
    if (static_cast<std::size_t>(packed.size()) < file.body->size())
        file.deflated = std::make_shared<const std::string>(packed.toStdString());
    return file;
}

void WebClientFiles::add(const std::string& name, std::string body)
{
    // Anything else in the folder (the package file that marks the scripts as modules for the tests,
    // notes, dot files) is not part of the client.
    const std::string type = contentTypeOf(name);
    if (type.empty() || !plainName(name) || name == "package.json") return;
    m_files[name] = withDeflated(
        WebFile{type, std::string(foreverCache), std::make_shared<const std::string>(std::move(body))});
}

std::optional<WebFile> WebClientFiles::find(std::string_view path) const
{
    if (path.size() > maxPathLength) return std::nullopt;
    if (path == "/") return m_page;
    if (!path.starts_with(m_prefix)) return std::nullopt;
    const std::string_view name = path.substr(m_prefix.size());
    if (const auto it = m_files.find(name); it != m_files.end()) return it->second;
    // Made files come last, so a loaded file wins over one of the same name from serve, which is
    // asked only for names that pass plainName.
    if (!m_extras.serve || !plainName(name)) return std::nullopt;
    auto made = m_extras.serve(name);
    if (!made) return std::nullopt;
    // Whatever serve set is replaced, because the path carries the version. The answer is not
    // stored, so it is made and deflated again on each request.
    made->cacheControl = std::string(foreverCache);
    return withDeflated(std::move(*made));
}

std::vector<std::string> WebClientFiles::paths() const
{
    std::vector<std::string> out;
    if (m_page) out.emplace_back("/");
    for (const auto& [name, file] : m_files) out.push_back(m_prefix + name);
    return out;
}

} // namespace zilofa
