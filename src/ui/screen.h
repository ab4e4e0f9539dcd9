#pragma once
// Base of every screen. A screen is made with its caption, which is its window title and the text
// of its title band (" -= caption =- ", if the screen places one); the ribbon overrides either only
// where its own text differs.
//
// User actions are connected with onEvent(), which runs the handler through guard(): an error is
// shown in one message box and the screen goes on.
//
// "Each time the window becomes active" is onActivated(): the user came back to this window from
// another one. It refreshes lists and grids and never discards what the user typed. Returning from
// a message box or file dialog the screen itself showed is not an activation, and an error met while
// refreshing is shown once, not on every activation, until a refresh succeeds again.
//
// Windows a screen opens for the user (a mail window, a delivery sheet) are shown with show()
// and stay usable while the screen is modal: modal screens block only the window that opened them.
#include "ui/guard.h"
#include "ui/screen_context.h"

#include <QLabel>
#include <QWidget>

namespace vz {

class Screen : public QWidget {
    Q_OBJECT
public:
    Screen(ScreenContext &ctx, const QString &caption, QWidget *parent = nullptr);

    // Sets the text of the title band; a screen without a band ignores it.
    void setTitleBand(const QString &text);
    QString titleBandText() const;
    // What the screen was made with (its controls tell the user through its dialogs).
    ScreenContext &context() const { return ctx; }
    // The standard band text of a caption: " -= caption =- ".
    static QString bandText(const QString &caption);

protected:
    // Creates the screen's title band (a bold caption label, objectName "titleBand") showing the
    // standard band text of the caption, or initialText when given; place it in the layout.
    QLabel *makeTitleBand(const QString &initialText = QString());

    // The user came back to this window; see above. The default does nothing.
    virtual void onActivated() {}

    // onEvent() for this screen: errors are shown with this screen as the parent.
    template <typename Sender, typename Signal, typename Fn>
    QMetaObject::Connection onEvent(Sender *sender, Signal signal, Fn fn)
    {
        return vz::onEvent(ctx, this, sender, signal, std::move(fn));
    }
    // guard() for this screen.
    template <typename Fn> bool guard(Fn &&fn) { return vz::guard(ctx, this, std::forward<Fn>(fn)); }

    bool event(QEvent *event) override;

    ScreenContext &ctx;

private:
    void activated();

    QLabel *m_titleBand = nullptr;
    bool m_leftForOwnDialog = false;
    bool m_activationErrorShown = false;
};

} // namespace vz
