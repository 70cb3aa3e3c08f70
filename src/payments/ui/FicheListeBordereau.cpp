/*
 * Two dialogs over stored remittance slips and their printed texts. TFicheListeBordereau fills a
 * tree from RecupererBordereaux for its kind and keeps each slip's Id on its row. A double click
 * stores that Id in Choisi and opens the slip. Opening a slip or creating one reloads the list
 * afterwards. TFicheMentionsBordereau edits the company's two mention texts and writes them
 * through Entreprise().Sauvegarder(). A failed save restores the in-memory company data. Closing
 * without Valider after typing asks whether to keep the changes.
 */
#include "payments/ui/FicheListeBordereau.h"

#include "common/Messages.h"
#include "common/Nombres.h"
#include "common/ui/ChampMultiligne.h"
#include "company/Entreprise.h"
#include "company/TextesParDefaut.h"
#include "payments/Bordereau.h"
#include "payments/ui/FicheBordereauReglement.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TFicheListeBordereau::TFicheListeBordereau(int typeRemise, QWidget *parent) : QDialog(parent), m_type(typeRemise)
{
    setObjectName(QStringLiteral("FicheListeBordereau"));
    // Only RemiseCheque gives the cheque title; any other kind gets the direct-debit title.
    setWindowTitle(typeRemise == RemiseCheque ? QStringLiteral("Liste des bordereaux de remise de chèque")
                                              : QStringLiteral("Liste des fichiers de prélèvements"));
    resize(640, 420);
    auto *principal = new QVBoxLayout(this);
    Liste = new QTreeWidget(this);
    Liste->setObjectName(QStringLiteral("Liste"));
    Liste->setRootIsDecorated(false);
    Liste->setHeaderLabels({QStringLiteral("Numéro"), QStringLiteral("Date"), QStringLiteral("Banque"), QStringLiteral("Nb. chèques"),
                            QStringLiteral("Montant")});
    Liste->header()->setSectionResizeMode(QHeaderView::Stretch);
    principal->addWidget(Liste, 1);
    auto *boutons = new QHBoxLayout;
    BtnNouvelle = new QPushButton(QStringLiteral("Nouvelle remise"), this);
    BtnNouvelle->setObjectName(QStringLiteral("BtnNouvelle"));
    BtnNouvelle->setToolTip(QStringLiteral("Créer une nouvelle remise de chèque"));
    BtnMentions = new QPushButton(QStringLiteral("Mentions de remise"), this);
    BtnMentions->setObjectName(QStringLiteral("BtnMentions"));
    BtnGenererRUM = new QPushButton(QStringLiteral("Générer les RUM"), this);
    // The RUM button is shown only for kinds other than RemiseCheque.
    BtnGenererRUM->setVisible(typeRemise != RemiseCheque);
    auto *fermer = new QPushButton(QStringLiteral("Fermer"), this);
    boutons->addWidget(BtnNouvelle);
    boutons->addWidget(BtnMentions);
    boutons->addWidget(BtnGenererRUM);
    boutons->addStretch();
    boutons->addWidget(fermer);
    principal->addLayout(boutons);
    connect(fermer, &QPushButton::clicked, this, &QDialog::reject);
    // Charger runs after AfficherRemiseCheques returns, so a remittance created there shows up in
    // the list.
    connect(BtnNouvelle, &QPushButton::clicked, this, [this] {
        AfficherRemiseCheques(0);
        Charger();
    });
    connect(BtnMentions, &QPushButton::clicked, this, [this] {
        TFicheMentionsBordereau mentions(this);
        mentions.exec();
    });
    connect(Liste, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *ligne, int) {
        // The Id comes from column 0's UserRole, set in Charger. Choisi stays set after the window
        // closes, so AfficherListeRemises returns the last slip opened, or -1 when none was
        // double-clicked.
        Choisi = ligne->data(0, Qt::UserRole).toLongLong();
        AfficherRemiseCheques(Choisi);
        Charger();
    });
    Charger();
}

void TFicheListeBordereau::Charger()
{
    // Clearing first keeps a reload after a creation or an edit from duplicating rows.
    Liste->clear();
    for (const auto &b : RecupererBordereaux(m_type)) {
        auto *ligne = new QTreeWidgetItem(Liste, {b->Data.Numero, DateTexte(b->Data.DateBordereau), b->Data.Banque,
                                                  QString::number(b->Data.NbCheque), MontantTexte(b->Data.MontantTotal)});
        // The Id is kept on the row itself, so a double click finds its slip whatever the row
        // order.
        ligne->setData(0, Qt::UserRole, b->Data.Id);
        // Columns 3 and 4 are the cheque count and the amount, aligned right.
        ligne->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        ligne->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    }
}

qint64 AfficherListeRemises()
{
    // This list always shows cheque slips.
    TFicheListeBordereau liste(RemiseCheque);
    liste.exec();
    return liste.Choisi;
}

// --- texts ------------------------------------------------------------------------

TFicheMentionsBordereau::TFicheMentionsBordereau(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FicheMentionsBordereau"));
    setWindowTitle(QStringLiteral("Mentions des remises de chèques"));
    resize(640, 440);
    auto *g = new QGridLayout(this);
    // These are pointers to the members, so the loop fills both fields. Index 0 is the top text
    // and index 1 the bottom text, the same order as titres, textes and parDefaut's position.
    QPlainTextEdit **champs[] = {&MentionHauteBordereau, &MentionBasseBordereau};
    const QString titres[] = {QStringLiteral("Texte haut"), QStringLiteral("Texte bas")};
    const QString textes[] = {Entreprise().Data.MentionHauteBordereau, Entreprise().Data.MentionBasseBordereau};
    // The textChanged handler ignores changes while m_chargement is true, so only typing after
    // construction sets m_modifie.
    m_chargement = true;
    for (int i = 0; i < 2; ++i) {
        // Each mention takes two grid rows: its label on row 2i, and its field and button on row
        // 2i+1. Rows 0 to 3 are used this way, and the buttons go on row 4.
        g->addWidget(new QLabel(titres[i], this), 2 * i, 0);
        auto *champ = new QPlainTextEdit(this);
        champ->setObjectName(i == 0 ? QStringLiteral("MentionHauteBordereau") : QStringLiteral("MentionBasseBordereau"));
        champ->setTabChangesFocus(true);
        AfficherMultiligne(champ, textes[i]);
        *champs[i] = champ;
        auto *defaut = new QPushButton(QStringLiteral("Par défaut"), this);
        defaut->setObjectName(QStringLiteral("Defaut%1").arg(i));
        defaut->setToolTip(QStringLiteral("Charger les mentions par défaut pour l'entreprise"));
        // With autoDefault off, a focused "Par défaut" does not become the default button, so
        // Enter cannot overwrite a text.
        defaut->setAutoDefault(false);
        g->addWidget(champ, 2 * i + 1, 0);
        g->addWidget(defaut, 2 * i + 1, 1, Qt::AlignTop);
        connect(champ, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_chargement)
                m_modifie = true;
        });
        // i is captured by value, so each button loads its own position.
        connect(defaut, &QPushButton::clicked, this, [this, i] { parDefaut(i); });
    }
    m_chargement = false;
    auto *boutons = new QHBoxLayout;
    BtnValider = new QPushButton(QStringLiteral("Valider"), this);
    BtnValider->setObjectName(QStringLiteral("BtnValider"));
    auto *annuler = new QPushButton(QStringLiteral("Annuler"), this);
    boutons->addStretch();
    boutons->addWidget(BtnValider);
    boutons->addWidget(annuler);
    g->addLayout(boutons, 4, 0, 1, 2);
    // The dialog accepts only after a successful save; a failed save keeps it open with the edits.
    connect(BtnValider, &QPushButton::clicked, this, [this] {
        if (Enregistrer())
            accept();
    });
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
}

void TFicheMentionsBordereau::parDefaut(int position)
{
    // Only mrOui goes on; any other answer leaves the field untouched.
    if (Question(QStringLiteral("Valeur par défaut"),
                 QStringLiteral("Attention vous allez écraser le texte, êtes-vous sûr de vouloir continuer ?"))
        != mrOui)
        return;
    AfficherMultiligne(position == 0 ? MentionHauteBordereau : MentionBasseBordereau, TexteBordereauDefaut(position));
    // Loaded defaults count as an unsaved change, so closing without Valider still asks about
    // them.
    m_modifie = true;
}

bool TFicheMentionsBordereau::Enregistrer()
{
    TEntreprise &e = Entreprise();
    // The whole Data is kept so that a failed save puts the shared Entreprise() back as it was,
    // without the unsaved texts.
    const auto avant = e.Data;
    e.Data.MentionHauteBordereau = TexteMultiligne(MentionHauteBordereau);
    e.Data.MentionBasseBordereau = TexteMultiligne(MentionBasseBordereau);
    if (!e.Sauvegarder()) {
        e.Data = avant;
        MessageErreur(QStringLiteral("Les mentions n'ont pas pu être enregistrées (voir Debug.txt)."),
                      QStringLiteral("Mentions des remises de chèques"));
        return false;
    }
    m_modifie = false;
    return true;
}

void TFicheMentionsBordereau::done(int resultat)
{
    // Only a close that is not an accept (Annuler, the window's close button) asks, and only if
    // something changed.
    if (resultat != QDialog::Accepted && m_modifie) {
        const int r = Question(QStringLiteral("Modifications"),
                               QStringLiteral("Attention la saisie a été modifiée !\r\n\r\nVoulez-vous conserver les modifications ?"), true, true);
        // mrAnnuler keeps the window open. mrOui saves, and a failed save also keeps the window
        // open. Any other answer drops the edits and closes with the original result.
        if (r == mrAnnuler || (r == mrOui && !Enregistrer()))
            return;
        m_modifie = false;
    }
    QDialog::done(resultat);
}

void TFicheMentionsBordereau::keyPressEvent(QKeyEvent *evenement)
{
    // Escape closes only a window nothing was typed in.
    if (evenement->key() == Qt::Key_Escape && m_modifie) {
        // Accepting the event keeps it from reaching the parent.
        evenement->accept();
        return;
    }
    // With a text field focused, Select All selects all of that field's text and stops there;
    // every other key gets the dialog's default handling.
    if (evenement->matches(QKeySequence::SelectAll))
        if (auto *champ = qobject_cast<QPlainTextEdit *>(focusWidget())) {
            champ->selectAll();
            return;
        }
    QDialog::keyPressEvent(evenement);
}
