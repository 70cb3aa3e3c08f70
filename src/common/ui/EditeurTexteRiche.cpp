/*
 * A modal dialog that edits rich text in a QTextEdit under a toolbar of format actions. Each
 * action merges a format into the selection or the typing position, and formatChange reads the
 * format under the cursor back into the toolbar's checks and size. Text comes in through
 * DefinirRTF before the dialog runs and goes out through RTF after acceptance. EditerTexteRiche
 * keeps that order and lets the caller add to the editor between loading and opening.
 */
#include "common/ui/EditeurTexteRiche.h"

#include "common/ui/BoutonsConfirmation.h"
#include "common/RTF.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QMenu>
#include <QVBoxLayout>

TFicheEditeurTexteRiche::TFicheEditeurTexteRiche(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheEditeurTexteRiche"));
    setWindowTitle(QStringLiteral("Editeur de texte"));
    auto *principal = new QVBoxLayout(this);

    auto *barre = new QToolBar(this);
    Barre = barre;
    // These actions are checkable so they can mirror the format at the cursor; their `actif`
    // argument says whether the format is being switched on or off.
    auto basculer = [this, barre](const QString &texte, const QString &aide) {
        QAction *a = barre->addAction(texte);
        a->setToolTip(aide);
        a->setCheckable(true);
        return a;
    };
    ActionGras = basculer(QStringLiteral("G"), QStringLiteral("Gras"));
    ActionGras->setShortcut(QKeySequence::Bold);
    ActionItalique = basculer(QStringLiteral("I"), QStringLiteral("Italique"));
    ActionItalique->setShortcut(QKeySequence::Italic);
    ActionSouligne = basculer(QStringLiteral("S"), QStringLiteral("Souligné"));
    ActionSouligne->setShortcut(QKeySequence::Underline);
    ActionCouleur = barre->addAction(QStringLiteral("Couleur..."));
    Taille = new QComboBox(barre);
    Taille->setObjectName(QStringLiteral("Taille"));
    // formatChange looks items up by their text, so a point size missing from this list selects no
    // item.
    for (const int t : QFontDatabase::standardSizes())
        Taille->addItem(QString::number(t));
    barre->addWidget(Taille);
    barre->addSeparator();
    // The group makes the four alignment actions exclusive: checking one unchecks the others.
    auto *alignements = new QActionGroup(this);
    ActionGauche = basculer(QStringLiteral("Gauche"), QStringLiteral("Aligner à gauche"));
    ActionCentre = basculer(QStringLiteral("Centre"), QStringLiteral("Centrer"));
    ActionDroite = basculer(QStringLiteral("Droite"), QStringLiteral("Aligner à droite"));
    ActionJustifie = basculer(QStringLiteral("Justifié"), QStringLiteral("Justifier"));
    for (QAction *a : {ActionGauche, ActionCentre, ActionDroite, ActionJustifie})
        alignements->addAction(a);
    barre->addSeparator();
    ActionListe = basculer(QStringLiteral("Liste à puces"), QStringLiteral("Liste à puces"));
    principal->addWidget(barre);

    Texte = new QTextEdit(this);
    Texte->setObjectName(QStringLiteral("Texte"));
    principal->addWidget(Texte, 1);

    // Enter belongs to the text: new paragraphs, not confirmation.
    const BoutonsConfirmation boutons = CreerBoutonsConfirmation(this, QStringLiteral("Valider"), ToucheEntree::Libre);
    BoutonValider = boutons.Confirmer;
    BoutonAnnuler = boutons.Annuler;
    principal->addLayout(boutons.Ligne);

    // Only the properties set in `format` are merged, into the selection or, without one, into
    // what is typed next; focus goes back to the text so typing goes on after a toolbar click.
    auto fusionner = [this](const QTextCharFormat &format) {
        Texte->mergeCurrentCharFormat(format);
        Texte->setFocus();
    };
    connect(ActionGras, &QAction::triggered, this, [fusionner](bool actif) {
        QTextCharFormat f;
        f.setFontWeight(actif ? QFont::Bold : QFont::Normal);
        fusionner(f);
    });
    connect(ActionItalique, &QAction::triggered, this, [fusionner](bool actif) {
        QTextCharFormat f;
        f.setFontItalic(actif);
        fusionner(f);
    });
    connect(ActionSouligne, &QAction::triggered, this, [fusionner](bool actif) {
        QTextCharFormat f;
        f.setFontUnderline(actif);
        fusionner(f);
    });
    connect(ActionCouleur, &QAction::triggered, this, [this, fusionner] {
        // The dialog opens on the colour at the cursor; an invalid result means it was cancelled
        // and nothing changes.
        const QColor couleur = QColorDialog::getColor(Texte->textColor(), this, QStringLiteral("Couleur du texte"));
        if (!couleur.isValid())
            return;
        QTextCharFormat f;
        f.setForeground(couleur);
        fusionner(f);
    });
    connect(Taille, &QComboBox::textActivated, this, [fusionner](const QString &texte) {
        // A size text that does not read as a positive number gives 0 or less and is ignored.
        const double points = texte.toDouble();
        if (points <= 0)
            return;
        QTextCharFormat f;
        f.setFontPointSize(points);
        fusionner(f);
    });
    // The alignment applies to the paragraph under the cursor, or to the selected paragraphs.
    const auto aligner = [this](QAction *action, Qt::Alignment alignement) {
        connect(action, &QAction::triggered, this, [this, alignement] {
            Texte->setAlignment(alignement);
            Texte->setFocus();
        });
    };
    aligner(ActionGauche, Qt::AlignLeft);
    aligner(ActionCentre, Qt::AlignHCenter);
    aligner(ActionDroite, Qt::AlignRight);
    aligner(ActionJustifie, Qt::AlignJustify);
    connect(ActionListe, &QAction::triggered, this, &TFicheEditeurTexteRiche::basculerListe);
    // Both signals refresh the toolbar: moving into a paragraph with another alignment or list
    // state may keep the same character format, which currentCharFormatChanged would not report.
    connect(Texte, &QTextEdit::currentCharFormatChanged, this, &TFicheEditeurTexteRiche::formatChange);
    connect(Texte, &QTextEdit::cursorPositionChanged, this, &TFicheEditeurTexteRiche::formatChange);
    connect(BoutonValider, &QPushButton::clicked, this, &QDialog::accept);
    connect(BoutonAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 420);
}

void TFicheEditeurTexteRiche::DefinirRTF(const QString &rtf, const QString &police)
{
    // Text that carries no font of its own is shown in `police` at 10 points; the default font is
    // set before the document is filled.
    QFont f(police);
    f.setPointSize(10);
    Texte->document()->setDefaultFont(f);
    LireRTF(rtf, *Texte->document());
    // The cursor goes to the end and the toolbar is synced to it, so the dialog opens showing the
    // formats there.
    Texte->moveCursor(QTextCursor::End);
    formatChange();
}

QString TFicheEditeurTexteRiche::RTF() const
{
    return EcrireRTF(*Texte->document());
}

void TFicheEditeurTexteRiche::formatChange()
{
    const QTextCharFormat f = Texte->currentCharFormat();
    const QFont police = f.font();
    ActionGras->setChecked(police.bold());
    ActionItalique->setChecked(police.italic());
    ActionSouligne->setChecked(police.underline());
    // The size is rounded to a whole point: 10.5 gives "11"; a size not in the list leaves the box
    // without a selected item.
    Taille->setCurrentIndex(Taille->findText(QString::number(qRound(police.pointSizeF()))));
    const Qt::Alignment a = Texte->alignment();
    // Any alignment other than centre, right or justify, including none, checks Gauche.
    if (a & Qt::AlignHCenter)
        ActionCentre->setChecked(true);
    else if (a & Qt::AlignRight)
        ActionDroite->setChecked(true);
    else if (a & Qt::AlignJustify)
        ActionJustifie->setChecked(true);
    else
        ActionGauche->setChecked(true);
    ActionListe->setChecked(Texte->textCursor().currentList() != nullptr);
}

void TFicheEditeurTexteRiche::basculerListe(bool liste)
{
    QTextCursor c = Texte->textCursor();
    // One edit block makes the whole list change a single undo step.
    c.beginEditBlock();
    if (liste) {
        QTextListFormat f;
        f.setStyle(QTextListFormat::ListDisc);
        c.createList(f);
    } else {
        // Every selected paragraph leaves its list.
        QTextDocument *doc = Texte->document();
        const int fin = c.selectionEnd();
        // The block holding the selection's end is included; with no selection, start and end
        // coincide and only the cursor's paragraph is changed.
        for (QTextBlock b = doc->findBlock(c.selectionStart()); b.isValid() && b.position() <= fin; b = b.next()) {
            if (QTextList *l = b.textList())
                l->remove(b);
            QTextCursor bloc(b);
            QTextBlockFormat bf = b.blockFormat();
            // The indent is cleared too, so the paragraph goes back to the left margin once out of
            // its list.
            bf.setIndent(0);
            bloc.setBlockFormat(bf);
        }
    }
    c.endEditBlock();
    Texte->setFocus();
    // Resyncs the list action from the document, which may differ from the state the click toggled
    // it to.
    formatChange();
}

QAction *TFicheEditeurTexteRiche::AjouterMenu(const QString &libelle, const QString &aide, QMenu *menu)
{
    // Each call adds a separator then its button, so several menus line up at the end of the
    // toolbar, apart from one another.
    Barre->addSeparator();
    QAction *a = Barre->addAction(libelle);
    a->setToolTip(aide);
    a->setMenu(menu);
    // InstantPopup opens the menu on any click of the button, without a held press.
    if (auto *bouton = qobject_cast<QToolButton *>(Barre->widgetForAction(a)))
        bouton->setPopupMode(QToolButton::InstantPopup);
    return a;
}

bool EditerTexteRiche(QString &rtf, const QString &police, const std::function<void(TFicheEditeurTexteRiche &)> &preparer)
{
    // The editor lives on the stack over the active window and is destroyed on return.
    TFicheEditeurTexteRiche editeur(QApplication::activeWindow());
    editeur.DefinirRTF(rtf, police);
    // `preparer` runs after the text is loaded and before the dialog opens.
    if (preparer)
        preparer(editeur);
    // A cancelled editor leaves `rtf` as it was.
    if (editeur.exec() != QDialog::Accepted)
        return false;
    rtf = editeur.RTF();
    return true;
}
