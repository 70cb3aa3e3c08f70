/*
 * Builds and runs the "Options" dialog, whose single "Mail" tab holds one multi-line field each
 * for the invoice mail text and the quote mail text. The constructor lays out both fields through
 * one local lambda. Afficher copies the company record's texts into the fields. The Valider button
 * calls Enregistrer and closes the dialog only when the record saved. AfficherParamApplication
 * runs these steps in order, and opens nothing when the data module is not connected.
 */
#include "printing/ui/FicheParamApplication.h"

#include "common/Messages.h"
#include "common/ui/BoutonsConfirmation.h"
#include "common/ui/ChampMultiligne.h"
#include "company/Entreprise.h"
#include "company/TextesParDefaut.h"
#include "printing/ui/MenuVariables.h"
#include "storage/DataMod.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFicheParamApplication::TFicheParamApplication(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheParamApplication"));
    setWindowTitle(QStringLiteral("Options"));
    auto *principal = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    auto *pageMail = new QWidget(Pages);
    Pages->addTab(pageMail, QStringLiteral("Mail"));
    auto *mail = new QVBoxLayout(pageMail);
    auto *titre = new QLabel(QStringLiteral("Paramétrage par défaut du mail envoyé"), pageMail);
    QFont f = titre->font();
    f.setBold(true);
    titre->setFont(f);
    mail->addWidget(titre);

    // Builds one field group: the text field spans three grid rows beside the variable-insert and
    // default-text buttons, and the empty third row takes the stretch so both buttons stay at the
    // top. The pointer parameters are references, so the lambda fills the dialog's own members.
    const auto zone = [&](const QString &libelle, const char *nom, int numero, QPlainTextEdit *&champ, QPushButton *&inserer,
                          QPushButton *&defaut) {
        auto *groupe = new QGroupBox(libelle, pageMail);
        auto *g = new QGridLayout(groupe);
        champ = new QPlainTextEdit(groupe);
        champ->setObjectName(QString::fromLatin1(nom));
        champ->setTabChangesFocus(true);
        inserer = CreerBoutonVariables(groupe, champ);
        defaut = new QPushButton(QStringLiteral("Texte par défaut"), groupe);
        defaut->setToolTip(QStringLiteral("Charger le texte du mail par défaut"));
        defaut->setAutoDefault(false);
        g->addWidget(champ, 0, 0, 3, 1);
        g->addWidget(inserer, 0, 1);
        g->addWidget(defaut, 1, 1);
        g->setRowStretch(2, 1);
        QPlainTextEdit *c = champ;
        // numero picks the default text the button loads into this field: 0 for the invoice field
        // and 1 for the quote field (see the two calls below).
        connect(defaut, &QPushButton::clicked, this, [c, numero] { AfficherMultiligne(c, TexteMailDefaut(numero)); });
        mail->addWidget(groupe, 1);
    };
    zone(QStringLiteral("Facture"), "TexteMailFacture", 0, TexteMailFacture, InsererFacture, DefautFacture);
    zone(QStringLiteral("Devis"), "TexteMailDevis", 1, TexteMailDevis, InsererDevis, DefautDevis);
    // zone names the fields itself; the buttons get their object names here, once the members are
    // filled.
    InsererFacture->setObjectName(QStringLiteral("InsererFacture"));
    InsererDevis->setObjectName(QStringLiteral("InsererDevis"));
    DefautFacture->setObjectName(QStringLiteral("DefautFacture"));
    DefautDevis->setObjectName(QStringLiteral("DefautDevis"));
    principal->addWidget(Pages, 1);

    // Enter belongs to the multi-line fields.
    const BoutonsConfirmation boutons = CreerBoutonsConfirmation(this, QStringLiteral("Valider"), ToucheEntree::Libre);
    BoutonValider = boutons.Confirmer;
    BoutonAnnuler = boutons.Annuler;
    principal->addLayout(boutons.Ligne);
    // accept runs only after a successful save, so a failed save leaves the dialog open with the
    // typed texts.
    connect(BoutonValider, &QPushButton::clicked, this, [this] {
        if (Enregistrer())
            accept();
    });
    connect(BoutonAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    resize(680, 640);
}

void TFicheParamApplication::Afficher()
{
    const RDataParamEntreprise &e = Entreprise().Data;
    AfficherMultiligne(TexteMailFacture, e.TexteMailFacture);
    AfficherMultiligne(TexteMailDevis, e.TexteMailDevis);
}

bool TFicheParamApplication::Enregistrer()
{
    TEntreprise &e = Entreprise();
    // The record is copied before the change so a failed save can put the in-memory texts back.
    // Without this, the company data would keep texts that were never stored.
    const RDataParamEntreprise avant = e.Data;
    e.Data.TexteMailFacture = TexteMultiligne(TexteMailFacture);
    e.Data.TexteMailDevis = TexteMultiligne(TexteMailDevis);
    if (e.Sauvegarder())
        return true;
    e.Data = avant;
    MessageErreur(QStringLiteral("Les textes n'ont pas pu être enregistrés (voir Debug.txt)."), QStringLiteral("Options"));
    return false;
}

bool AfficherParamApplication()
{
    // With no database connection, no dialog opens and the result is false, the same as a cancel.
    if (!DataMod().EstConnecte())
        return false;
    TFicheParamApplication fiche(QApplication::activeWindow());
    fiche.Afficher();
    return fiche.exec() == QDialog::Accepted;
}
