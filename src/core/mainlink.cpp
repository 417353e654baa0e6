/*
 * Windows reach the main window through one registered pointer; with none registered, the show
 * functions do nothing.
 */
#include "core/mainlink.h"

#include "core/dberror.h"

namespace {
// Not owned: nothing here deletes it, so it must be set back to nullptr before the window is
// destroyed.
MainLink* gLink = nullptr;
}

MainLink* mainLink() {
    return gLink;
}
void setMainLink(MainLink* link) {
    gLink = link;
}

void ShowChangedMember(QWidget* parent, const QList<QPair<int, QString>>& written) {
    if (!gLink) return;
    if (const db::Done shown = gLink->ReNowMber(written); !shown) ShowRefreshFailure(parent, shown);
}

void ShowChangedCells(QWidget* parent, const QString& id, const QList<QPair<int, QString>>& cells) {
    if (!gLink) return;
    if (const db::Done shown = gLink->SetMberCells(id, cells); !shown)
        ShowRefreshFailure(parent, shown);
}
