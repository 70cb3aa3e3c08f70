/*
 * Edits the texts printed above and below the table of each reminder letter, stored on the company
 * record. Four tabs (statement, then levels 1 to 3) each hold an upper and a lower text field with
 * a button that reloads a default text. The PagesRelance table ties each [page][position] to a
 * member of RDataParamEntreprise and to a default-text index, so Afficher, parDefaut and
 * Enregistrer all walk the same grid. Afficher must run before exec and loads with m_chargement
 * raised, so loading is not counted as a change. Validating, or closing after a "yes", saves all
 * eight fields at once through Enregistrer.
 */
#include "printing/ui/FicheMentionsRelance.h"

#include "common/Messages.h"
#include "common/ui/BoutonsConfirmation.h"
#include "common/ui/ChampMultiligne.h"
#include "company/Entreprise.h"
#include "company/TextesParDefaut.h"
#include "storage/DataMod.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// One tab of the screen, indexed like TFicheMentionsRelance::Champs.
struct PageRelance
{
    // Tab caption, in UTF-8.
    const char *titre;
    // Company record members for [0] the upper and [1] the lower text, reached through
    // `e.*champs[position]`.
    QString RDataParamEntreprise::*champs[2];
    // Indexes handed to TexteRelanceDefaut by the two "Par défaut" buttons of the tab.
    int defauts[2];
};

// Row order is tab order: row 0 is tab 0. For example, the lower button of "Niveau 2" loads
// TexteRelanceDefaut(3).
const PageRelance PagesRelance[TFicheMentionsRelance::NombrePages] = {
    {"Relevé", {&RDataParamEntreprise::MentionHauteRelance0, &RDataParamEntreprise::MentionBasseRelance0}, {6, 7}},
    {"Niveau 1", {&RDataParamEntreprise::MentionHauteRelance1, &RDataParamEntreprise::MentionBasseRelance1}, {0, 1}},
    {"Niveau 2", {&RDataParamEntreprise::MentionHauteRelance2, &RDataParamEntreprise::MentionBasseRelance2}, {2, 3}},
    {"Niveau 3", {&RDataParamEntreprise::MentionHauteRelance3, &RDataParamEntreprise::MentionBasseRelance3}, {4, 5}},
};

} // namespace

TFicheMentionsRelance::TFicheMentionsRelance(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheMentionsRelance"));
    setWindowTitle(QStringLiteral("Mentions des relances"));
    auto *principal = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    for (int page = 0; page < NombrePages; ++page) {
        auto *w = new QWidget(Pages);
        auto *g = new QGridLayout(w);
        for (int position = 0; position < 2; ++position) {
            // Each position takes two grid rows: label on row 2·position, field and button on row
            // 2·position+1. That puts the upper text on rows 0–1 and the lower on rows 2–3.
            g->addWidget(new QLabel(position == 0 ? QStringLiteral("Texte haut") : QStringLiteral("Texte bas"), w), 2 * position, 0);
            auto *champ = new QPlainTextEdit(w);
            champ->setObjectName(QStringLiteral("Champ%1_%2").arg(page).arg(position));
            // Tab moves focus to the next control instead of inserting a tab character.
            champ->setTabChangesFocus(true);
            auto *bouton = new QPushButton(QStringLiteral("Par défaut"), w);
            bouton->setObjectName(QStringLiteral("Defaut%1_%2").arg(page).arg(position));
            bouton->setToolTip(QStringLiteral("Charger les mentions par défaut pour l'entreprise"));
            // Keeps Enter in a field from pressing this button.
            bouton->setAutoDefault(false);
            g->addWidget(champ, 2 * position + 1, 0);
            g->addWidget(bouton, 2 * position + 1, 1, Qt::AlignTop);
            Champs[page][position] = champ;
            BoutonsDefaut[page][position] = bouton;
            // Loading in Afficher also fires textChanged; the m_chargement test keeps that from
            // marking the screen as modified.
            connect(champ, &QPlainTextEdit::textChanged, this, [this] {
                if (!m_chargement)
                    m_modifie = true;
            });
            connect(bouton, &QPushButton::clicked, this, [this, page, position] { parDefaut(page, position); });
        }
        Pages->addTab(w, QString::fromUtf8(PagesRelance[page].titre));
    }
    principal->addWidget(Pages, 1);
    // The shared helper supplies the confirm and cancel buttons and their row layout.
    const BoutonsConfirmation boutons = CreerBoutonsConfirmation(this, QStringLiteral("Valider"), ToucheEntree::Libre);
    BoutonValider = boutons.Confirmer;
    BoutonAnnuler = boutons.Annuler;
    principal->addLayout(boutons.Ligne);
    // The screen closes only when the save succeeded; a failed save leaves it open with the typed
    // text intact.
    connect(BoutonValider, &QPushButton::clicked, this, [this] {
        // Runs before the fields are read by Enregistrer.
        TerminerSaisie();
        if (Enregistrer())
            accept();
    });
    connect(BoutonAnnuler, &QPushButton::clicked, this, &TFicheMentionsRelance::reject);
    resize(720, 520);
}

void TFicheMentionsRelance::Afficher()
{
    // Raised for the whole load so the eight textChanged signals do not set m_modifie.
    m_chargement = true;
    const RDataParamEntreprise &e = Entreprise().Data;
    for (int page = 0; page < NombrePages; ++page)
        for (int position = 0; position < 2; ++position)
            AfficherMultiligne(Champs[page][position], e.*PagesRelance[page].champs[position]);
    Pages->setCurrentIndex(0);
    // Cleared after the fields are filled, so a freshly shown screen counts as unchanged.
    m_modifie = false;
    m_chargement = false;
}

void TFicheMentionsRelance::parDefaut(int page, int position)
{
    // Only an explicit "Oui" overwrites the field; any other answer leaves it untouched.
    if (Question(QStringLiteral("Valeur par défaut"),
                 QStringLiteral("Attention vous allez écraser le texte, êtes-vous sûr de vouloir continuer ?"))
        != mrOui)
        return;
    AfficherMultiligne(Champs[page][position], TexteRelanceDefaut(PagesRelance[page].defauts[position]));
    // Set here as well as by textChanged, so the reload counts as a change even if the text stays
    // the same.
    m_modifie = true;
}

bool TFicheMentionsRelance::Enregistrer()
{
    TEntreprise &entreprise = Entreprise();
    // A full copy of the record, taken before the fields overwrite it.
    const RDataParamEntreprise avant = entreprise.Data;
    for (int page = 0; page < NombrePages; ++page)
        for (int position = 0; position < 2; ++position)
            entreprise.Data.*PagesRelance[page].champs[position] = TexteMultiligne(Champs[page][position]);
    // On success the screen counts as unchanged, so a later close asks nothing.
    if (entreprise.Sauvegarder()) {
        m_modifie = false;
        return true;
    }
    // A failed save puts the in-memory record back as it was, so it matches what is stored.
    entreprise.Data = avant;
    MessageErreur(QStringLiteral("Les mentions des relances n'ont pas pu être enregistrées (voir Debug.txt)."),
                  QStringLiteral("Mentions des relances"));
    return false;
}

void TFicheMentionsRelance::keyPressEvent(QKeyEvent *evenement)
{
    // Escape closes only a screen nothing was typed in.
    if (evenement->key() == Qt::Key_Escape && m_modifie) {
        // Swallowed, so QDialog does not turn Escape into reject().
        evenement->accept();
        return;
    }
    // Ctrl+A (or the platform's equivalent) selects the text of whichever field has focus.
    if (evenement->matches(QKeySequence::SelectAll))
        if (auto *champ = qobject_cast<QPlainTextEdit *>(focusWidget())) {
            champ->selectAll();
            return;
        }
    QDialog::keyPressEvent(evenement);
}

void TFicheMentionsRelance::reject()
{
    TerminerSaisie();
    // FermerSaisie gets the modified flag, a save callback and a close callback, and decides from
    // those whether to save before closing.
    FermerSaisie(this, m_modifie, [this] { return Enregistrer(); }, [this] { QDialog::reject(); });
}

bool AfficherMentionsRelance()
{
    // Without a database connection nothing opens, and false is returned.
    if (!DataMod().EstConnecte())
        return false;
    TFicheMentionsRelance fiche(QApplication::activeWindow());
    fiche.Afficher();
    // Afficher has to fill the fields before exec shows them.
    return fiche.exec() == QDialog::Accepted;
}
