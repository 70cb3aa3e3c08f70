/*
 * Cell editors for the instalment grids (amount, date and list delegates), a helper that splits a
 * total into equal parts to the cent, factories for buttons and amount labels, and two helpers
 * that commit an open cell editor or turn cell editing on or off in a TGrille.
 */
#include "payments/ui/GrilleEcheances.h"

#include "common/Currency.h"
#include "common/Nombres.h"
#include "common/ui/ChampsSaisie.h"
#include "common/ui/Grille.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdint>

QWidget *DelegueMontant::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *e = new QLineEdit(parent);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

void DelegueMontant::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    static_cast<QLineEdit *>(editor)->setText(index.data(Qt::DisplayRole).toString());
}

// LireMontant parses the text into valeur. Only a readable amount is written to the model, in
// EditRole.
void DelegueMontant::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QString saisie = static_cast<QLineEdit *>(editor)->text();
    QString texte = saisie;
    Currency valeur;
    if (LireMontant(texte, &valeur)) {
        model->setData(index, QVariant::fromValue(valeur), Qt::EditRole);
        return;
    }
    // An emptied cell keeps its amount; anything else unreadable is told, not dropped.
    if (saisie.trimmed().isEmpty() || m_signalement)
        return;
    m_signalement = true;
    SignalerNombreIncorrect(saisie);
    m_signalement = false;
}

QWidget *DelegueDate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *d = new QDateEdit(parent);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

void DelegueDate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QDate d = index.data(Qt::EditRole).toDate();
    // An empty or invalid cell opens the editor on today's date.
    static_cast<QDateEdit *>(editor)->setDate(d.isValid() ? d : QDate::currentDate());
}

void DelegueDate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QDate d = static_cast<QDateEdit *>(editor)->date();
    // Only a valid date is written, so the cell keeps its old value otherwise.
    if (d.isValid())
        model->setData(index, d, Qt::EditRole);
}

QWidget *DelegueListe::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *c = new QComboBox(parent);
    c->addItems(m_textes);
    return c;
}

void DelegueListe::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *c = static_cast<QComboBox *>(editor);
    // A label not in the list gives index -1, which leaves the combo with no current item.
    // setModelData then sees empty text and writes nothing.
    c->setCurrentIndex(c->findText(index.data(Qt::DisplayRole).toString()));
}

void DelegueListe::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QString texte = static_cast<QComboBox *>(editor)->currentText();
    if (!texte.isEmpty())
        model->setData(index, texte, Qt::EditRole);
}

// Each part is the quotient rounded to the cent, half to even, and the last part takes the rest,
// so the parts add up to total exactly. With n <= 0 the result is empty. Example with raw 10000
// and n = 3: divisor 300, q 33, remainder 100 (below half), so the parts are raw 3300, 3300 and
// 3400. A tie with raw 300 and n = 2 gives q 1, which is odd, so it rounds to 2: parts 200 and
// 100.
std::vector<Currency> RepartirAuCentime(Currency total, int n)
{
    std::vector<Currency> parts;
    if (n <= 0)
        return parts;
    // total / n to the cent, taken on the exact quotient so that a half really is one.
    const std::int64_t diviseur = std::int64_t(100) * n;
    std::int64_t q = total.raw() / diviseur;
    const std::int64_t r = total.raw() % diviseur;
    // C++ division truncates toward zero and the remainder takes the sign of the dividend, so the
    // remainder is compared as an absolute value and q is moved away from zero.
    const std::int64_t reste = r < 0 ? -r : r;
    if (2 * reste > diviseur || (2 * reste == diviseur && q % 2 != 0))
        q += total.raw() < 0 ? -1 : 1;
    const Currency part = Currency::fromRaw(q * 100);
    Currency donne;
    for (int i = 0; i + 1 < n; ++i) {
        parts.push_back(part);
        donne += part;
    }
    parts.push_back(total - donne);
    return parts;
}

QPushButton *BoutonEcheances(const QString &texte, const QString &nom, QWidget *parent, const QString &aide)
{
    auto *b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    b->setToolTip(aide);
    // The button does not become the default, so Enter in a dialog does not press it.
    b->setAutoDefault(false);
    return b;
}

QLabel *MontantEcheances(const QString &nom, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(nom);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    return l;
}

void TerminerEditionGrille(TGrille &grille)
{
    // An open editor holds the focus inside the table; leaving its cell commits it.
    TVueGrille &vue = grille.vue();
    const QWidget *focus = QApplication::focusWidget();
    // There is nothing to commit when no widget has the focus, when the focus is on the viewport
    // itself, or when it is outside the table.
    if (!focus || focus == vue.viewport() || !vue.viewport()->isAncestorOf(focus))
        return;
    const QModelIndex courant = vue.currentIndex();
    vue.setCurrentIndex(QModelIndex());
    // The current cell is restored right away, so the user stays on the same cell after the
    // commit.
    vue.setCurrentIndex(courant);
}

void ActiverEditionGrille(TGrille &grille, bool active)
{
    // When active, editing starts on a double-click, on the platform edit key, or on any key
    // press. Otherwise, cells cannot be edited from the view.
    grille.vue().setEditTriggers(active ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                              | QAbstractItemView::AnyKeyPressed
                                        : QAbstractItemView::NoEditTriggers);
}
