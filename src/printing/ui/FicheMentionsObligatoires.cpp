/*
 * Edits the mentions printed at the bottom of the table and at the bottom of the page for each
 * document type, one tab per type, and saves them into the company settings. Afficher loads the
 * stored texts and must run before the window is shown; Enregistrer writes them back and saves.
 * The deposit and credit-note tabs can be ticked to reuse the invoice's mentions. Their fields
 * then mirror the invoice tab, while m_propres keeps their own texts unchanged. m_chargement
 * blocks marquerModifie while the code itself fills fields, so m_modifie tracks user edits only.
 */
#include "printing/ui/FicheMentionsObligatoires.h"

#include "common/Messages.h"
#include "common/ui/BoutonsConfirmation.h"
#include "common/ui/ChampMultiligne.h"
#include "company/Entreprise.h"
#include "documents/Facture.h"
#include "printing/Mentions.h"
#include "storage/DataMod.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The document type of each tab, indexed by the same page number as noms, Zones and m_propres; all
// of them must list the pages in the same order.
constexpr int TypesPages[] = {TypeDevis, TypeFactureNormale, TypeFactureAcompte, TypeAvoir};

} // namespace

TFicheMentionsObligatoires::TFicheMentionsObligatoires(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheMentionsObligatoires"));
    setWindowTitle(QStringLiteral("Mentions obligatoires"));
    auto *principal = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    static const char *noms[] = {"Devis", "Facture", "Acompte", "Avoir"};
    for (int page = 0; page < NombrePages; ++page) {
        auto *w = new QWidget(Pages);
        Pages->addTab(w, QString::fromLatin1(noms[page]));
        auto *g = new QGridLayout(w);
        int ligne = 0;
        // Only the deposit and credit-note tabs get the box, which is why coche returns null for
        // the other tabs.
        if (page == PageAcompte || page == PageAvoir) {
            auto *c = new QCheckBox(QStringLiteral("Mentions identiques à celles de la facture"), w);
            c->setObjectName(QStringLiteral("Coche%1").arg(QString::fromLatin1(noms[page])));
            (page == PageAcompte ? CocheAcompte : CocheAvoir) = c;
            g->addWidget(c, ligne++, 0, 1, 2);
            connect(c, &QCheckBox::toggled, this, [this, page] {
                basculer(page);
                marquerModifie();
            });
        }
        // Position 0 is the bottom-of-table mention and 1 the bottom-of-page one; ChampMention is
        // given position == 0 to choose between them.
        for (int position = 0; position < 2; ++position) {
            Zone &z = Zones[page][position];
            g->addWidget(new QLabel(position == 0 ? QStringLiteral("Mentions de bas de tableau") : QStringLiteral("Mentions de bas de page"), w),
                         ligne++, 0, 1, 2);
            z.Champ = new QPlainTextEdit(w);
            z.Champ->setObjectName(QStringLiteral("Mention%1%2").arg(position == 0 ? QStringLiteral("Haute") : QStringLiteral("Basse"),
                                                                     QString::fromLatin1(noms[page])));
            z.Champ->setTabChangesFocus(true);
            g->addWidget(z.Champ, ligne++, 0, 1, 2);
            // The text field's row takes the spare height.
            g->setRowStretch(ligne - 1, 1);
            z.Liste = new QComboBox(w);
            z.Liste->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            z.Liste->setMinimumContentsLength(40);
            z.Liste->setPlaceholderText(QStringLiteral("Choisir une mention de la bibliothèque"));
            z.Ajouter = new QPushButton(QStringLiteral("Ajouter"), w);
            z.Ajouter->setToolTip(QStringLiteral("Ajouter une mention de la bibliothèque"));
            z.Ajouter->setAutoDefault(false);
            g->addWidget(z.Liste, ligne, 0);
            g->addWidget(z.Ajouter, ligne++, 1);
            g->setColumnStretch(0, 1);
            connect(z.Champ, &QPlainTextEdit::textChanged, this, &TFicheMentionsObligatoires::marquerModifie);
            connect(z.Ajouter, &QPushButton::clicked, this, [this, page, position] { ajouter(page, position); });
        }
    }
    // The invoice's mentions shown on a ticked page follow the invoice page as it is typed.
    for (int position = 0; position < 2; ++position)
        connect(Zones[PageFacture][position].Champ, &QPlainTextEdit::textChanged, this, [this] {
            afficherIdentiques(PageAcompte);
            afficherIdentiques(PageAvoir);
        });
    principal->addWidget(Pages, 1);

    const BoutonsConfirmation boutons = CreerBoutonsConfirmation(this, QStringLiteral("Valider"), ToucheEntree::Libre);
    BoutonValider = boutons.Confirmer;
    BoutonAnnuler = boutons.Annuler;
    principal->addLayout(boutons.Ligne);
    // The window closes only when saving succeeds; otherwise it stays open after the error
    // message.
    connect(BoutonValider, &QPushButton::clicked, this, [this] {
        TerminerSaisie();
        if (Enregistrer())
            accept();
    });
    connect(BoutonAnnuler, &QPushButton::clicked, this, &TFicheMentionsObligatoires::reject);
    resize(760, 560);
}

QCheckBox *TFicheMentionsObligatoires::coche(int page) const
{
    // Null for the quote and invoice tabs, so basculer and afficherIdentiques must only be called
    // with the deposit or credit-note page.
    return page == PageAcompte ? CocheAcompte : page == PageAvoir ? CocheAvoir : nullptr;
}

void TFicheMentionsObligatoires::Afficher()
{
    // Filling the fields and boxes fires their signals; while this is set, those signals do not
    // mark the window modified.
    m_chargement = true;
    RDataParamEntreprise &e = Entreprise().Data;
    for (int page = 0; page < NombrePages; ++page) {
        for (int position = 0; position < 2; ++position) {
            Zone &z = Zones[page][position];
            m_propres[page][position] = *ChampMention(e, TypesPages[page], position == 0);
            AfficherMultiligne(z.Champ, m_propres[page][position]);
            z.Liste->clear();
            z.Liste->addItems(BibliothequeMentions());
            z.Liste->setCurrentIndex(-1);
        }
    }
    CocheAcompte->setChecked(e.CocheMentionAcompte);
    CocheAvoir->setChecked(e.CocheMentionAvoir);
    // setChecked emits toggled only when the state changes, so basculer is called here for both
    // pages anyway. It copies a ticked page's displayed text into m_propres, and the reload that
    // follows replaces that copy.
    basculer(PageAcompte);
    basculer(PageAvoir);
    // A ticked page keeps its own texts exactly as stored.
    for (int page = 0; page < NombrePages; ++page)
        for (int position = 0; position < 2; ++position)
            m_propres[page][position] = *ChampMention(e, TypesPages[page], position == 0);
    Pages->setCurrentIndex(PageDevis);
    m_modifie = false;
    m_chargement = false;
}

void TFicheMentionsObligatoires::ajouter(int page, int position)
{
    Zone &z = Zones[page][position];
    QString texte = z.Champ->toPlainText();
    // AjouterMention updates the text in place; when it returns false the field is left untouched.
    if (!AjouterMention(texte, z.Liste->currentText()))
        return;
    z.Champ->setPlainText(texte);
    z.Champ->moveCursor(QTextCursor::End);
    marquerModifie();
}

// A ticked page prints the invoice's mentions: its fields show them, disabled, and its
// own texts wait aside, unchanged, until the box is unticked.
void TFicheMentionsObligatoires::basculer(int page)
{
    // The field's enabled state records which mode the page is in. A ticked page whose field is
    // still enabled saves its own text before the invoice's is copied over it. An unticked page
    // whose field is disabled gets its own text back. Calling again with the same box state
    // changes nothing kept aside.
    const bool identiques = coche(page)->isChecked();
    const bool chargement = m_chargement;
    // The flag is saved and restored rather than cleared, so a call made during Afficher leaves
    // loading switched on.
    m_chargement = true;
    for (int position = 0; position < 2; ++position) {
        Zone &z = Zones[page][position];
        if (identiques && z.Champ->isEnabled())
            m_propres[page][position] = TexteMultiligne(z.Champ);
        if (!identiques && !z.Champ->isEnabled())
            AfficherMultiligne(z.Champ, m_propres[page][position]);
        z.Champ->setEnabled(!identiques);
        z.Liste->setEnabled(!identiques);
        z.Ajouter->setEnabled(!identiques);
    }
    m_chargement = chargement;
    afficherIdentiques(page);
}

void TFicheMentionsObligatoires::afficherIdentiques(int page)
{
    if (!coche(page)->isChecked())
        return;
    const bool chargement = m_chargement;
    m_chargement = true;
    for (int position = 0; position < 2; ++position)
        Zones[page][position].Champ->setPlainText(Zones[PageFacture][position].Champ->toPlainText());
    m_chargement = chargement;
}

void TFicheMentionsObligatoires::marquerModifie()
{
    if (!m_chargement)
        m_modifie = true;
}

bool TFicheMentionsObligatoires::Enregistrer()
{
    TEntreprise &e = Entreprise();
    // A copy of the settings, put back if saving fails so that memory stays in step with what is
    // stored.
    const RDataParamEntreprise avant = e.Data;
    for (int page = 0; page < NombrePages; ++page) {
        const QCheckBox *c = coche(page);
        // A ticked page stores the texts kept in m_propres, not the invoice copy shown in its
        // fields; every other page stores what its fields show.
        for (int position = 0; position < 2; ++position)
            *ChampMention(e.Data, TypesPages[page], position == 0) =
                c && c->isChecked() ? m_propres[page][position] : TexteMultiligne(Zones[page][position].Champ);
    }
    e.Data.CocheMentionAcompte = CocheAcompte->isChecked();
    e.Data.CocheMentionAvoir = CocheAvoir->isChecked();
    if (e.Sauvegarder()) {
        m_modifie = false;
        return true;
    }
    e.Data = avant;
    MessageErreur(QStringLiteral("Les mentions n'ont pas pu être enregistrées (voir Debug.txt)."), QStringLiteral("Mentions obligatoires"));
    return false;
}

void TFicheMentionsObligatoires::reject()
{
    TerminerSaisie();
    // Escape, the window's close box and Annuler all end here. FermerSaisie receives the modified
    // flag, the save action and the plain close.
    FermerSaisie(this, m_modifie, [this] { return Enregistrer(); }, [this] { QDialog::reject(); });
}

bool AfficherMentionsObligatoires()
{
    // Without a database connection no window opens and false is returned.
    if (!DataMod().EstConnecte())
        return false;
    TFicheMentionsObligatoires fiche(QApplication::activeWindow());
    fiche.Afficher();
    // True only after Valider has saved successfully, since every other way out goes through
    // reject.
    return fiche.exec() == QDialog::Accepted;
}
