// Design sheets of the avatars: every colour, every expression, every outfit and the show's own
// characters, at tag size (on the night background and in a team circle, as the lobby shows them) and
// at scene size (a few to a page, so each can be looked at closely).

#include "avatar/avatar_shots.h"

#include <QPainter>
#include <algorithm>
#include <functional>

#include "avatar/avatar_kit.h"
#include "avatar/avatar_render.h"
#include "ui/arabic_numerals.h"
#include "ui/theme.h"

namespace zilofa {

namespace {

struct SheetItem {
    Avatar avatar;
    QString label;
};

constexpr int kTagPixels = 40;
constexpr int kScenePixels = 400;
// Four columns by two rows. paintScenePage's slot arithmetic and the page size in addSheets rely
// on that layout, so change them together.
constexpr int kScenePerPage = 8;

QString labelOf(int index, std::string_view name)
{
    // The index comes first, so a cell can be matched to the number an Avatar holds. The name is
    // passed with its length because a string_view need not end in a null.
    return QString::fromStdString(ar(index)) + QStringLiteral("  ")
           + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// A neutral dressed base, so the faces and colours are seen as they would be worn.
std::vector<SheetItem> colourItems()
{
    std::vector<SheetItem> items;
    for (int i = 0; i < kAvatarColorCount; ++i)
        items.push_back({{i, 0, 0}, labelOf(i, avatarColors()[static_cast<std::size_t>(i)].name)});
    return items;
}

std::vector<SheetItem> expressionItems()
{
    std::vector<SheetItem> items;
    // The colour cycles through 1 to 15 so that neighbouring faces differ: index 0 gets colour 1,
    // and index 15 would come round to colour 1 again.
    for (int i = 0; i < kAvatarExpressionCount; ++i)
        items.push_back(
            {{1 + i % 15, i, 0}, labelOf(i, avatarExpressions()[static_cast<std::size_t>(i)].name)});
    return items;
}

std::vector<SheetItem> outfitItems()
{
    std::vector<SheetItem> items;
    // The remainder keeps the colour index valid when there are more outfits than colours.
    for (int i = 0; i < kAvatarOutfitCount; ++i)
        items.push_back(
            {{i % kAvatarColorCount, 0, i}, labelOf(i, avatarOutfits()[static_cast<std::size_t>(i)].name)});
    return items;
}

std::vector<SheetItem> castItems()
{
    std::vector<SheetItem> items{
        {sessionModeHost(), QStringLiteral("sessionModeHost")},
        {tvMultiplierHost(TvHostRole::announcer, TvHostMood::calm), QStringLiteral("announcer calm")},
        {tvMultiplierHost(TvHostRole::announcer, TvHostMood::excited), QStringLiteral("announcer excited")},
        {tvMultiplierHost(TvHostRole::captain, TvHostMood::calm), QStringLiteral("captain calm")},
        {tvMultiplierHost(TvHostRole::captain, TvHostMood::excited), QStringLiteral("captain excited")},
    };
    // Colour 6 and outfit 7 stay fixed, so these three cells differ only in the face.
    for (const auto& [face, label] :
         {std::pair{avatarIdleFace(), "idle face"}, std::pair{avatarWinFace(), "win face"},
          std::pair{avatarLoseFace(), "lose face"}})
        items.push_back({{6, face, 7}, QString::fromLatin1(label)});
    return items;
}

void paintBackdrop(QPainter& painter, QSizeF size)
{
    painter.fillRect(QRectF(QPointF(0, 0), size), QColor(kit::night));
}

// Leaves its font and pen set on the painter, which is why paintTagSheet sets the ring's pen again
// for each cell.
void paintLabel(QPainter& painter, const QRectF& box, const QString& label, double pixelSize)
{
    painter.setFont(kitFont(FontRole::body, pixelSize, 700));
    painter.setPen(QColor(kit::softText));
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, label);
}

// Tag size: each cell shows the cropped avatar 40 pixels high on the night background, then again in a
// team-coloured circle as the lobby's player tags hold it, then its label.
void paintTagSheet(QPainter& painter, QSizeF size, const std::vector<SheetItem>& items)
{
    paintBackdrop(painter, size);
    const QSizeF cell(118, 96);
    // The 16 is a margin of 8 on both sides: a sheet 960 wide gives (960 - 16) / 118 = 8 columns.
    // At least one column is kept, since the loop divides by this number.
    const int columns = std::max(1, static_cast<int>((size.width() - 16) / cell.width()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Items fill the rows from left to right. With 8 columns item 9 lands in column 1 of row
        // 1, at x = 8 + 118 = 126 and y = 8 + 96 = 104.
        const double x = 8 + static_cast<double>(static_cast<int>(i) % columns) * cell.width();
        const double y = 8 + static_cast<double>(static_cast<int>(i) / columns) * cell.height();
        const QRectF plain(x + 10, y + 6, 46, kTagPixels);
        paintAvatar(painter, plain, items[i].avatar, kAvatarCropViewBox);
        const QRectF ring(x + 62, y + 2, 48, 48);
        painter.setPen(QPen(QColor(kit::ink), 3));
        painter.setBrush(QColor(i % 2 == 0 ? kit::team1 : kit::team2));
        painter.drawEllipse(ring);
        // Taking 4 off each side of the 48 pixel ring leaves 40, the same height as the plain
        // avatar, and clears the pen, which reaches 1.5 pixels inwards.
        paintAvatar(painter, ring.adjusted(4, 4, -4, -4), items[i].avatar, kAvatarCropViewBox);
        paintLabel(painter, QRectF(x, y + 54, cell.width(), 36), items[i].label, 11);
    }
}

// Scene size: eight to a page, the whole character 400 pixels high.
void paintScenePage(QPainter& painter, QSizeF size, const std::vector<SheetItem>& items, int page)
{
    paintBackdrop(painter, size);
    const QSizeF cell(372, 440);
    const std::size_t first = static_cast<std::size_t>(page) * kScenePerPage;
    // The last page may be partly filled: with 10 items, page 1 starts at item 8 and draws two.
    for (std::size_t i = first; i < std::min(items.size(), first + kScenePerPage); ++i) {
        const int slot = static_cast<int>(i - first);
        // Slot 5 is column 1 of row 1, so its box starts at x = 380 and y = 448. The cell is 40
        // taller than the picture, which leaves room for the label.
        const QRectF box(8 + (slot % 4) * cell.width(), 8 + (slot / 4) * cell.height(), cell.width(),
                         kScenePixels);
        paintAvatar(painter, box, items[i].avatar, kAvatarFullViewBox);
        paintLabel(painter, QRectF(box.left(), box.bottom() + 4, cell.width(), 30), items[i].label, 20);
    }
}

int pagesOf(std::size_t count)
{
    // Rounds up, so 17 items need (17 + 7) / 8 = 3 pages, and no items need none.
    return static_cast<int>((count + kScenePerPage - 1) / kScenePerPage);
}

void addSheets(ShotRegistry& registry, const QString& name, const QString& what,
               const std::function<std::vector<SheetItem>()>& items)
{
    // The list is built here only to be counted and is built again at each paint, so `items` has
    // to return the same number every time.
    const std::size_t count = items().size();
    const int columns = 8;
    const int rows = static_cast<int>((count + columns - 1) / columns);
    // The sheet size repeats the cell sizes of paintTagSheet and paintScenePage as plain numbers.
    // If a cell changes there but not here, rows are cut off or columns wrap differently. The
    // paint functions capture `items` by value, so they do not depend on the reference passed in.
    registry.add(name + QStringLiteral("-tag"),
                 {what + QStringLiteral(", tag size (40 px)"),
                  {16 + columns * 118, 16 + rows * 96},
                  {},
                  [items](QPainter& p, QSizeF size, double) { paintTagSheet(p, size, items()); }});
    for (int page = 0; page < pagesOf(count); ++page) {
        registry.add(
            name + QStringLiteral("-scene-") + QString::number(page + 1),
            {what + QStringLiteral(", scene size (400 px), page ") + QString::number(page + 1),
             {16 + 4 * 372, 16 + 2 * 440},
             {},
             [items, page](QPainter& p, QSizeF size, double) { paintScenePage(p, size, items(), page); }});
    }
}

} // namespace

void registerAvatarShots(ShotRegistry& registry)
{
    addSheets(registry, QStringLiteral("avatar-colours"), QStringLiteral("Every avatar colour"), colourItems);
    addSheets(registry, QStringLiteral("avatar-expressions"), QStringLiteral("Every avatar expression"),
              expressionItems);
    addSheets(registry, QStringLiteral("avatar-outfits"), QStringLiteral("Every avatar outfit"), outfitItems);
    // Five hosts and three faces fill exactly one scene page, avatar-cast-scene-1; a ninth item
    // would open a second.
    addSheets(registry, QStringLiteral("avatar-cast"), QStringLiteral("The show's hosts and the scene faces"),
              castItems);
}

} // namespace zilofa
