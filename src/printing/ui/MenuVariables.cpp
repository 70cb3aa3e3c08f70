/*
 * Builds the variables menu from TableVariables and connects it to text fields. CreerMenuVariables
 * turns each table entry into an action that calls a callback with the entry's variable text. Its
 * two callers supply a callback that inserts that text into a plain-text field (behind a button)
 * or into the rich-text editor's text. Each menu is parented to its button or editor, so it lives
 * as long as they do.
 */
#include "printing/ui/MenuVariables.h"

#include "common/ui/EditeurTexteRiche.h"
#include "printing/Variables.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

QMenu *CreerMenuVariables(QWidget *parent, std::function<void(const QString &variable)> choisir)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("MenuVariables"));
    QMenu *groupe = nullptr;
    // A submenu opens only when the group differs from the last one seen, so each group's entries
    // must be adjacent in the table. Racine entries go to the top menu and leave groupeCourant
    // unchanged. Example: groups A, A, Racine, A give a single submenu A, because the Racine entry
    // leaves groupeCourant at A.
    GroupeVariable groupeCourant = GroupeVariable::Racine;
    for (const VariableTexte &v : TableVariables()) {
        QMenu *cible = menu;
        if (v.groupe != GroupeVariable::Racine) {
            if (!groupe || groupeCourant != v.groupe) {
                groupe = menu->addMenu(LibelleGroupeVariable(v.groupe));
                groupeCourant = v.groupe;
            }
            cible = groupe;
        }
        QAction *a = cible->addAction(QString::fromUtf8(v.libelle));
        a->setData(v.code);
        // Only the code is captured; the variable text is looked up through VariableParCode each
        // time the action fires.
        const int code = v.code;
        QObject::connect(a, &QAction::triggered, menu, [choisir, code] { choisir(VariableParCode(code)); });
    }
    return menu;
}

void InsererDansChamp(QPlainTextEdit *champ, const QString &texte)
{
    champ->setFocus();
    champ->insertPlainText(texte);
    champ->ensureCursorVisible();
}

void InsererDansChamp(QTextEdit *champ, const QString &texte)
{
    // Focus is given back to the field so typing continues there, and the view scrolls to keep the
    // caret visible after the insertion.
    champ->setFocus();
    champ->insertPlainText(texte);
    champ->ensureCursorVisible();
}

QPushButton *CreerBoutonVariables(QWidget *parent, QPlainTextEdit *champ)
{
    auto *bouton = new QPushButton(QStringLiteral("Inserer champs"), parent);
    bouton->setToolTip(QStringLiteral("Inserer une variable, les variables seront converties au moment de la rédaction du mail"));
    bouton->setAutoDefault(false);
    QMenu *menu = CreerMenuVariables(bouton, [champ](const QString &v) { InsererDansChamp(champ, v); });
    // The menu opens at the button and serves the field the button belongs to.
    QObject::connect(bouton, &QPushButton::clicked, bouton, [bouton, menu] { menu->popup(bouton->mapToGlobal(QPoint(0, bouton->height()))); });
    return bouton;
}

bool EditerTexteRicheAvecVariables(QString &rtf, const QString &police)
{
    return EditerTexteRiche(rtf, police, [](TFicheEditeurTexteRiche &editeur) {
        QTextEdit *texte = editeur.Texte;
        editeur.AjouterMenu(QStringLiteral("Inserer champs"), QStringLiteral("Inserer une variable, remplacée à l'impression"),
                            CreerMenuVariables(&editeur, [texte](const QString &v) { InsererDansChamp(texte, v); }));
    });
}
