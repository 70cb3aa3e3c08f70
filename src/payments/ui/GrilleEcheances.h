#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

// Cell editors and small helpers of the instalment windows and their grids.

// An amount typed as text: only a valid amount reaches the row; anything else is
// told to the user and the cell keeps its amount.
class DelegueMontant : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    mutable bool m_signalement = false; // the warning's own focus change commits the editor again
};

// A date with its calendar, in the short date format.
class DelegueDate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

// A choice among fixed texts.
class DelegueListe : public QStyledItemDelegate
{
public:
    DelegueListe(QStringList textes, QObject *parent) : QStyledItemDelegate(parent), m_textes(std::move(textes)) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QStringList m_textes;
};

#include "common/Currency.h"

#include <vector>

class QLabel;
class QPushButton;
class TGrille;

// A total spread over n rows: each but the last takes total / n rounded to the cent
// (halves to even), the last takes what remains, so that nothing is lost.
std::vector<Currency> RepartirAuCentime(Currency total, int n);

QPushButton *BoutonEcheances(const QString &texte, const QString &nom, QWidget *parent, const QString &aide = QString());
// A right-aligned amount of a window's summary.
QLabel *MontantEcheances(const QString &nom, QWidget *parent);
// Ends the cell edit in progress so that its value reaches the row.
void TerminerEditionGrille(TGrille &grille);
// Cells open for editing (double click, F2 or typing), or not at all.
void ActiverEditionGrille(TGrille &grille, bool active);
