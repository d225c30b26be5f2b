#pragma once

#include <QString>
#include <QWidget>
#include <vector>

namespace zilofa {

class GameFeedbackScope;
class KitOneLine;
class ShotRegistry;
struct Shot;

// Every shot of the program: the kit, the motion pieces, the scenes, the avatars, the components and
// the gallery's own pages. The screenshot tool and the design gallery both list this one registry, so
// a screen registered here can be looked at in either.
void registerAllShots(ShotRegistry& registry);

// The gallery's named pages, built from the demo's sample states: registered as "page-01" … in their
// order, with the page's name as the description.
void registerGalleryPages(ShotRegistry& registry);

// Registers the gallery's page `number` (counted from 1) with the page's name, built by `shot` at the
// gallery's phone size. Pages drawn from screens this library cannot reach are added this way by the
// program.
void addGalleryPage(ShotRegistry& registry, int number, Shot shot);

// What the gallery's pages that play sound or run a game use. Both may be left unset (the screenshot
// tool): the pages then stay silent.
void setGalleryFeedback(GameFeedbackScope* feedback);

// The registry's shots in the gallery's order: the named pages first, then everything else by name.
std::vector<QString> galleryOrder(const ShotRegistry& registry);

// A widget showing one shot: widget shots as themselves, painter shots painted at time `t`.
QWidget* buildShot(const Shot& shot, double t);

// Pages through every shot of the registry, one at a time and full screen, with a bar at the bottom
// to go back and forth (both ends wrap around).
class DemoGallery : public QWidget {
    Q_OBJECT
public:
    explicit DemoGallery(const ShotRegistry& registry, QWidget* parent = nullptr);

    int pageCount() const { return static_cast<int>(m_names.size()); }
    int page() const { return m_page; }
    const QString& pageName(int index) const { return m_names[static_cast<std::size_t>(index)]; }
    QWidget* pageWidget() const { return m_current; }
    QString barLabel() const;

    void showPage(int index);
    void next() { showPage((m_page + 1) % pageCount()); }
    void previous() { showPage((m_page + pageCount() - 1) % pageCount()); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    const ShotRegistry& m_registry;
    std::vector<QString> m_names;
    int m_page = 0;
    QWidget* m_current = nullptr;
    QWidget* m_bar = nullptr;
    KitOneLine* m_label = nullptr;
};

} // namespace zilofa
