#pragma once
// A stand-in for the main window: the member it shows and the captions of its panel labels, and a
// record of what lower windows asked of it.

#include <QList>
#include <QPair>
#include <QStringList>
#include <functional>
#include <map>

#include "core/mainlink.h"

class FakeMain : public MainLink {
public:
    QString now;
    CardKind tp = CardKind::Jfk;
    std::map<PanelLabel, QString> captions;
    // Card number -> column -> text, the member-list cells rewritten so far.
    std::map<QString, std::map<int, QString>> cells;
    QStringList gone;
    int refreshed = 0;
    int replaced = 0;
    // Told of each rewrite of a member's cells, when set.
    std::function<void(const QString& id)> onCells;

    QString NowMber() const override { return now; }
    CardKind NowMberTp() const override { return tp; }
    db::Done ReNowMber(const QList<QPair<int, QString>>& written) override {
        ++refreshed;
        return SetMberCells(now, written);
    }
    QString PanelCaption(PanelLabel label) const override {
        auto it = captions.find(label);
        return it == captions.end() ? QString() : it->second;
    }
    db::Done SetMberCells(const QString& id, const QList<QPair<int, QString>>& c) override {
        for (const auto& [col, text] : c) cells[id][col] = text;
        if (onCells) onCells(id);
        return {};
    }
    void memberGone(const QString& id) override { gone << id; }
    void dataReplaced() override { ++replaced; }
};
