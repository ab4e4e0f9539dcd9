#pragma once
// Base of every screen: holds the context and the optional title band (" -= title =- " text set
// by the ribbon command that opens the screen).
#include "app/app_context.h"

#include <QLabel>
#include <QWidget>

namespace vz {

class Screen : public QWidget {
    Q_OBJECT
public:
    explicit Screen(AppContext &ctx, QWidget *parent = nullptr);

    // Sets the text of the title band; a screen without a band ignores it.
    void setTitleBand(const QString &text);
    QString titleBandText() const;

protected:
    // Creates the screen's title band (a bold caption label, objectName "titleBand"); call it from
    // buildUi() and place the label in the layout.
    QLabel *makeTitleBand(const QString &initialText = QString());

    AppContext &ctx;

private:
    QLabel *m_titleBand = nullptr;
};

} // namespace vz
