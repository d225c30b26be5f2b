// The browser client's catalogue, read from a folder made by the test.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include "network/web_client_files.h"

using namespace zilofa;

namespace {

// Gives each test its own temporary folder with four files the client serves, its page, and four
// others that must stay out of the catalogue: a package file, notes, a hidden script and a readme
// among the sounds.
class WebClientFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // %PLAY% is the placeholder that the catalogue replaces with the versioned folder, so the
        // page always points at files of its own version.
        write("web/index.html", "<script type=module src=\"%PLAY%/app.js\"></script><link href=\"%PLAY%/style.css\">");
        write("web/app.js", "import './net.js';");
        write("web/style.css", "body{}");
        write("web/fonts/Tajawal-Bold.woff2", "wOF2");
        write("web/package.json", "{}");
        write("web/notes.md", "# notes");
        write("web/.hidden.js", "secret");
        write("sounds/sfx_buzz.mp3", "ID3");
        write("sounds/README.md", "about the sounds");
    }

    // Creates missing parent folders first, since QFile doesn't, and replaces a file that already
    // exists. The file closes when the function returns, so a catalogue built afterwards sees the
    // full content.
    void write(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Builds a new catalogue over the folder as it stands at the call, so a test has to write its
    // extra files before calling this.
    WebClientFiles files(WebExtras extras = {})
    {
        return WebClientFiles(std::move(extras), dir.filePath("web").toStdString(),
                              dir.filePath("sounds").toStdString());
    }

    QTemporaryDir dir;
};

TEST_F(WebClientFilesTest, ThePageNamesTheVersionedFolderAndIsCheckedOnEveryLoad)
{
    const WebClientFiles web = files();
    ASSERT_EQ(web.version().size(), 12u);
    const auto page = web.find("/");
    ASSERT_TRUE(page.has_value());
    const std::string folder = "/play/" + web.version();
    EXPECT_EQ(*page->body, "<script type=module src=\"" + folder + "/app.js\"></script><link href=\"" + folder
                               + "/style.css\">");
    EXPECT_EQ(page->contentType, "text/html; charset=utf-8");
    // The page keeps one address across versions, so a browser has to check it again on each load
    // to learn of a new folder name.
    EXPECT_EQ(page->cacheControl, "no-cache");
}

TEST_F(WebClientFilesTest, ServesTheClientsFilesAndTheSoundsUnderTheVersionForGood)
{
    const WebClientFiles web = files();
    const std::string folder = "/play/" + web.version() + "/";
    const struct {
        std::string name;
        std::string type;
        std::string body;
    } served[] = {
        {"app.js", "text/javascript; charset=utf-8", "import './net.js';"},
        {"style.css", "text/css; charset=utf-8", "body{}"},
        {"fonts/Tajawal-Bold.woff2", "font/woff2", "wOF2"},
        {"sounds/sfx_buzz.mp3", "audio/mpeg", "ID3"},
    };
    for (const auto& s : served) {
        const auto file = web.find(folder + s.name);
        ASSERT_TRUE(file.has_value()) << s.name;
        EXPECT_EQ(file->contentType, s.type) << s.name;
        EXPECT_EQ(*file->body, s.body) << s.name;
        // One year in seconds, 365 * 24 * 3600. Such long caching works because changed content
        // gets a new version and with it a new path.
        EXPECT_EQ(file->cacheControl, "public, max-age=31536000, immutable") << s.name;
    }
    EXPECT_EQ(web.paths().size(), 5u) << "the page and the four files; nothing else of the folders";
    for (const auto& s : served) EXPECT_EQ(web.find(folder + s.name)->deflated, nullptr) << "too small or not text";
}

TEST_F(WebClientFilesTest, TextThatShrinksCarriesItsDeflatedBody)
{
    // 19 bytes repeated 100 times, 1900 in all: long and regular enough for compression to pay
    // off.
    const QByteArray script = QByteArray("const answer = 42;\n").repeated(100);
    write("web/big.js", script);
    // 4000 equal bytes would shrink very well, so the absent deflated body has to come from the
    // file's type and not from its size or content.
    write("web/pattern.png", QByteArray(4000, 'x'));
    const WebClientFiles web = files();
    const auto big = web.find("/play/" + web.version() + "/big.js");
    ASSERT_TRUE(big.has_value());
    ASSERT_NE(big->deflated, nullptr);
    EXPECT_LT(big->deflated->size(), big->body->size());
    // qUncompress expects the unpacked length as four big-endian bytes ahead of the zlib data. The
    // served body doesn't carry them, so they are put back here; for 1900 they are 00 00 07 6C.
    QByteArray withLength(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(script.size()), withLength.data());
    EXPECT_EQ(qUncompress(withLength + QByteArray::fromStdString(*big->deflated)), script);
    EXPECT_EQ(web.find("/play/" + web.version() + "/pattern.png")->deflated, nullptr) << "pictures are packed already";
}

TEST_F(WebClientFilesTest, AnyRequestOutsideTheCatalogueIsNotFound)
{
    // Records the names passed on to the extras. The callback holds a reference to it, so it is
    // declared before the catalogue and outlives it.
    std::vector<std::string> asked;
    const WebClientFiles web = files({"art-1", [&](std::string_view name) -> std::optional<WebFile> {
                                          asked.emplace_back(name);
                                          return std::nullopt;
                                      }});
    const std::string v = web.version();
    // Entries with a NUL are put together from std::string(1, '\0'), because a plain literal would
    // be cut off at the NUL when turned into a string.
    const std::string misses[] = {
        "",
        "/index.html",
        "/play/app.js",                             // without the version
        "/play/000000000000/app.js",                // another version
        "/play/" + v,                               // the folder itself
        "/play/" + v + "/",                         // the folder itself
        "/play/" + v + "/package.json",             // in the folder, not the client's
        "/play/" + v + "/notes.md",                 //
        "/play/" + v + "/.hidden.js",               //
        "/play/" + v + "/sounds/README.md",         //
        "/play/" + v + "/../index.html",            // climbing out
        "/play/" + v + "/fonts/../app.js",          // climbing within
        "/play/" + v + "/%2e%2e/index.html",        // encoded dots are not decoded
        "/play/" + v + "/app%2ejs",                 //
        "/play/" + v + "%2fapp.js",                 // an encoded slash
        "/play/" + v + "/fonts%2fTajawal-Bold.woff2",
        "/play/" + v + "\\app.js",                  // backslashes
        "/play/" + v + "/fonts\\Tajawal-Bold.woff2",
        "/play/" + v + "//app.js",                  // doubled slash
        "/play/" + v + "/./app.js",                 //
        "/play/" + v + "/APP.JS",                   // names are exact
        std::string("/play/") + v + "/app.js" + std::string(1, '\0'),
        std::string("/play/") + v + "/app" + std::string(1, '\0') + ".js",
        "/play/" + v + "/" + std::string(300, 'a') + ".js",
        "/../../etc/passwd",
        "/play/../../etc/passwd",
    };
    for (const auto& path : misses) EXPECT_FALSE(web.find(path).has_value()) << path;
    // The extras may be asked about ordinary names the catalogue lacks, but a name with one of
    // these fragments has to be turned down before it reaches them.
    for (const auto& name : asked)
        for (const std::string& bad : std::vector<std::string>{"..", "%", "\\", "//", "./", std::string(1, '\0')})
            EXPECT_EQ(name.find(bad), std::string::npos) << "the extras were asked for " << name;
    // Shows that the misses above come from the paths themselves: the same catalogue and version
    // do find a proper name.
    EXPECT_TRUE(web.find("/play/" + v + "/app.js").has_value());
}

TEST_F(WebClientFilesTest, ExtrasServeTheirOwnNamesAndTakePartInTheVersion)
{
    std::vector<std::string> asked;
    // Makes extras that differ in their version string alone and know a single name. They all log
    // to the same list, so the check on asked has to count the lookups of this test together.
    const auto extras = [&](std::string version) {
        return WebExtras{std::move(version), [&](std::string_view name) -> std::optional<WebFile> {
                             asked.emplace_back(name);
                             if (name != "avatar/1-2-3.svg") return std::nullopt;
                             return WebFile{"image/svg+xml", "", std::make_shared<const std::string>("<svg/>")};
                         }};
    };
    const WebClientFiles web = files(extras("art-1"));
    const auto made = web.find("/play/" + web.version() + "/avatar/1-2-3.svg");
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(*made->body, "<svg/>");
    // Extras get the same year-long caching as files from the folder, which holds up because their
    // version is part of the folder name.
    EXPECT_EQ(made->cacheControl, "public, max-age=31536000, immutable");
    EXPECT_FALSE(web.find("/play/" + web.version() + "/avatar/9-9-9.svg").has_value());
    // The extras see the name without the versioned folder in front, and are asked exactly once
    // per lookup, for the hit as well as the miss.
    EXPECT_EQ(asked, (std::vector<std::string>{"avatar/1-2-3.svg", "avatar/9-9-9.svg"}));

    EXPECT_NE(files(extras("art-2")).version(), web.version()) << "new art, new folder";
    // Has to run before app.js is rewritten below. Equal input must give an equal version, or
    // browsers would fetch everything again for no change.
    EXPECT_EQ(files(extras("art-1")).version(), web.version()) << "the same files, the same folder";
    write("web/app.js", "import './other.js';");
    // The earlier catalogue still reports the version it had before the write, so the two differ
    // although both use "art-1".
    EXPECT_NE(files(extras("art-1")).version(), web.version()) << "a changed script, a new folder";
}

} // namespace
