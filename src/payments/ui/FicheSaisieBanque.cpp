/*
 * A dialog for creating or editing one bank record (TBanque). The constructor builds the fields,
 * lays them out in three blocks and routes every user edit to marquerModifie. Afficher loads a
 * record into the fields, splitting the stored RIB into four parts and the IBAN into two, and sets
 * the creation flag and the state of the confirm button. valider rebuilds the record from the
 * fields into a copy and commits it to m_banque only when the libellé is filled. The four RIB
 * fields are event-filtered, so leaving one of them checks the whole RIB. AfficherFicheBanque runs
 * the dialog modally around one record.
 */
#include "payments/ui/FicheSaisieBanque.h"

#include "common/ui/BoutonsConfirmation.h"
#include "common/ui/ChampsSaisie.h"
#include "common/Messages.h"
#include "payments/IdentifiantsBancaires.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Turns what is typed into upper case as it is typed.
class ValidateurMajuscules : public QValidator
{
public:
    using QValidator::QValidator;
    // The text is only transformed and never refused: it is upper-cased in place and the result is
    // always Acceptable.
    State validate(QString &texte, int &) const override
    {
        texte = texte.toUpper();
        return Acceptable;
    }
};

} // namespace

TFicheSaisieBanque::TFicheSaisieBanque(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheSaisieBanque"));
    auto *principal = new QVBoxLayout(this);

    // Builds one field owned by the dialog and named after its member. It listens to textEdited,
    // which Qt emits for user edits but not for setText, so filling the fields from code does not
    // count as a change.
    auto champ = [this](const char *nom, int longueur) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nom));
        LimiterSaisie(e, longueur);
        connect(e, &QLineEdit::textEdited, this, &TFicheSaisieBanque::marquerModifie);
        return e;
    };
    // The validator is parented to its field, so it is deleted along with it.
    auto majuscules = [this](QLineEdit *e) { e->setValidator(new ValidateurMajuscules(e)); };

    Code = champ("Code", 0);
    Nom = champ("Nom", 0);
    Adresse1 = champ("Adresse1", 0);
    Adresse2 = champ("Adresse2", 0);
    CodePostal = champ("CodePostal", 5);
    // The pattern allows only digits and also accepts an empty postal code.
    CodePostal->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), CodePostal));
    Ville = champ("Ville", 30);
    majuscules(Ville);
    NumAgreement = champ("NumAgreement", 20);
    majuscules(NumAgreement);
    CodeBanque = champ("CodeBanque", 5);
    CodeGuichet = champ("CodeGuichet", 5);
    NumCompte = champ("NumCompte", 11);
    CleRib = champ("CleRib", 2);
    // The four RIB parts are filtered by this dialog so that their FocusOut reaches eventFilter
    // and triggers the RIB check.
    for (QLineEdit *e : {CodeBanque, CodeGuichet, NumCompte, CleRib}) {
        majuscules(e);
        e->installEventFilter(this);
    }
    Domiciliation = champ("Domiciliation", 50);
    IBAN1 = champ("IBAN1", 4);
    majuscules(IBAN1);
    IBAN2 = champ("IBAN2", 50);
    BIC = champ("BIC", 50);

    auto *adresse = new QGridLayout;
    int ligne = 0;
    // Puts the label in column 0 and the widget from column 1 over colonnes columns, so the
    // default of 3 fills columns 1 to 3 of a four-column grid. The buddy lets the label's shortcut
    // focus the field. ligne is captured by reference, so each call moves down one row.
    auto ajouter = [&](const QString &libelle, QWidget *w, int colonnes = 3) {
        auto *l = new QLabel(libelle, this);
        l->setBuddy(w);
        adresse->addWidget(l, ligne, 0);
        adresse->addWidget(w, ligne, 1, 1, colonnes);
        ++ligne;
    };
    ajouter(QStringLiteral("Libellé "), Code);
    ajouter(QStringLiteral("Nom"), Nom);
    ajouter(QStringLiteral("Adresse 1"), Adresse1);
    ajouter(QStringLiteral("Adresse 2"), Adresse2);
    {
        // Postal code and city share one row, each taking a single column (1 and 3), instead of
        // the full span ajouter would give.
        auto *l = new QLabel(QStringLiteral("Code Postal"), this);
        l->setBuddy(CodePostal);
        adresse->addWidget(l, ligne, 0);
        adresse->addWidget(CodePostal, ligne, 1);
        auto *lv = new QLabel(QStringLiteral("Ville"), this);
        lv->setBuddy(Ville);
        adresse->addWidget(lv, ligne, 2);
        adresse->addWidget(Ville, ligne, 3);
        ++ligne;
    }
    ajouter(QStringLiteral("N° Agréement/ICS"), NumAgreement);
    principal->addLayout(adresse);

    auto *groupeRib = new QGroupBox(QStringLiteral("RIB"), this);
    auto *rib = new QGridLayout(groupeRib);
    const QStringList titresRib{QStringLiteral("BANQUE"), QStringLiteral("GUICHET"), QStringLiteral("COMPTE"),
                                QStringLiteral("CLE")};
    const QList<QLineEdit *> champsRib{CodeBanque, CodeGuichet, NumCompte, CleRib};
    // Headers go in row 0 and fields in row 1 of the same column, so titresRib and champsRib must
    // keep the same order and hold four entries each.
    for (int i = 0; i < 4; ++i) {
        auto *l = new QLabel(titresRib[i], groupeRib);
        l->setBuddy(champsRib[i]);
        rib->addWidget(l, 0, i);
        rib->addWidget(champsRib[i], 1, i);
    }
    // Column 2, the account number, gets twice the stretch so the longest part has the most room.
    rib->setColumnStretch(2, 2);
    auto *domiciliation = new QLabel(QStringLiteral("Domiciliation"), groupeRib);
    domiciliation->setBuddy(Domiciliation);
    rib->addWidget(domiciliation, 2, 0);
    rib->addWidget(Domiciliation, 2, 1, 1, 3);
    principal->addWidget(groupeRib);

    auto *international = new QGridLayout;
    auto *libelleIban = new QLabel(QStringLiteral("IBAN"), this);
    libelleIban->setBuddy(IBAN1);
    international->addWidget(libelleIban, 0, 0);
    international->addWidget(IBAN1, 0, 1);
    international->addWidget(IBAN2, 0, 2);
    BoutonCopierRIB = new QPushButton(QStringLiteral("Copier le RIB vers l'IBAN"), this);
    BoutonCopierRIB->setObjectName(QStringLiteral("BoutonCopierRIB"));
    // Without this, pressing Enter in the dialog could trigger the copy instead of the confirm
    // button.
    BoutonCopierRIB->setAutoDefault(false);
    international->addWidget(BoutonCopierRIB, 1, 2, Qt::AlignRight);
    auto *libelleBic = new QLabel(QStringLiteral("Code BIC"), this);
    libelleBic->setBuddy(BIC);
    international->addWidget(libelleBic, 2, 0);
    international->addWidget(BIC, 2, 1, 1, 2);
    international->setColumnStretch(2, 1);
    principal->addLayout(international);

    const BoutonsConfirmation boutons = CreerBoutonsConfirmation(this, QStringLiteral("Modifier"), ToucheEntree::Confirme);
    BoutonValider = boutons.Confirmer;
    BoutonAnnuler = boutons.Annuler;
    principal->addLayout(boutons.Ligne);

    connect(BoutonCopierRIB, &QPushButton::clicked, this, &TFicheSaisieBanque::copierRIBVersIBAN);
    connect(BoutonValider, &QPushButton::clicked, this, &TFicheSaisieBanque::valider);
    connect(BoutonAnnuler, &QPushButton::clicked, this, &QDialog::reject);

    // This must come after the buttons are created, because Afficher changes BoutonValider. It
    // starts the dialog on an empty record in creation mode.
    Afficher(TBanque(), true);
}

// The global scope qualifier is required: an unqualified call inside the class would resolve to
// this same static member and recurse.
void TFicheSaisieBanque::DecouperRIB(const QString &rib, QString &codeBanque, QString &codeGuichet,
                                     QString &numCompte, QString &cleRib)
{
    ::DecouperRIB(rib, codeBanque, codeGuichet, numCompte, cleRib);
}

void TFicheSaisieBanque::Afficher(const TBanque &banque, bool creation)
{
    m_banque = banque;
    // A record with Id 0 is always treated as new. For example, Afficher(b, false) with b.Id() ==
    // 0 still shows "Nouvelle banque" and "Créer".
    m_creation = creation || banque.Id() == 0;
    setWindowTitle(m_creation ? QStringLiteral("Nouvelle banque") : QStringLiteral("Banque"));
    BoutonValider->setText(m_creation ? QStringLiteral("Créer") : QStringLiteral("Modifier"));

    const RDataBanque &d = banque.Data;
    AfficherTexte(Code, d.Code);
    AfficherTexte(Nom, d.Nom);
    AfficherTexte(Adresse1, d.Adresse1);
    AfficherTexte(Adresse2, d.Adresse2);
    AfficherTexte(CodePostal, d.CodePostal);
    AfficherTexte(Ville, d.Ville);
    AfficherTexte(NumAgreement, d.NumAgreement);
    QString b, g, c, k;
    DecouperRIB(d.RIB, b, g, c, k);
    AfficherTexte(CodeBanque, b);
    AfficherTexte(CodeGuichet, g);
    AfficherTexte(NumCompte, c);
    AfficherTexte(CleRib, k);
    AfficherTexte(Domiciliation, d.Domiciliation);
    QString i1, i2;
    DecouperIBAN(d.IBAN, i1, i2);
    AfficherTexte(IBAN1, i1);
    AfficherTexte(IBAN2, i2);
    AfficherTexte(BIC, d.BIC);

    m_modifie = false;
    // In edit mode the button stays disabled until the first user edit. In creation mode it is
    // enabled at once.
    BoutonValider->setEnabled(m_creation);
}

void TFicheSaisieBanque::marquerModifie()
{
    m_modifie = true;
    BoutonValider->setEnabled(true);
}

void TFicheSaisieBanque::copierRIBVersIBAN()
{
    // Only IBAN2 is filled, with the four RIB parts joined, and IBAN1 is left as it is. setText
    // does not emit textEdited, so the change is marked by hand on the next line.
    IBAN2->setText(RIBSansSeparateur(CodeBanque->text(), CodeGuichet->text(), NumCompte->text(), CleRib->text()));
    marquerModifie();
}

void TFicheSaisieBanque::controlerRIBSaisi()
{
    const QString b = CodeBanque->text(), g = CodeGuichet->text(), c = NumCompte->text(), k = CleRib->text();
    // Nothing is checked while any part is empty, so moving between the four fields during a first
    // entry raises no warning.
    if (b.isEmpty() || g.isEmpty() || c.isEmpty() || k.isEmpty())
        return;
    if (!ControlerRIB(JoindreRIB(b, g, c, k)))
        MessageAvertissement(QStringLiteral("Erreur RIB"), QStringLiteral("Attention le RIB que vous avez saisi n'est pas correct !"));
}

bool TFicheSaisieBanque::eventFilter(QObject *objet, QEvent *evenement)
{
    if (evenement->type() == QEvent::FocusOut) {
        // Switching to another window or a menu is not leaving the field.
        const Qt::FocusReason raison = static_cast<QFocusEvent *>(evenement)->reason();
        // Any other reason, such as Tab or a mouse click on another widget, counts as leaving the
        // field.
        if (raison != Qt::ActiveWindowFocusReason && raison != Qt::PopupFocusReason)
            controlerRIBSaisi();
    }
    // The filter only observes: it returns the base result, so the focus event still reaches the
    // field.
    return QDialog::eventFilter(objet, evenement);
}

void TFicheSaisieBanque::keyPressEvent(QKeyEvent *evenement)
{
    // Escape must not throw away what was typed.
    if (evenement->key() == Qt::Key_Escape && m_modifie) {
        // Accepting and returning keeps QDialog::keyPressEvent from rejecting the dialog. When
        // nothing was edited, Escape falls through and closes it.
        evenement->accept();
        return;
    }
    QDialog::keyPressEvent(evenement);
}

void TFicheSaisieBanque::valider()
{
    TerminerSaisie();
    // The edits go into a copy, so fields not on the form (such as the Id) are kept. m_banque also
    // stays unchanged when the check below fails.
    TBanque saisie = m_banque;
    RDataBanque &d = saisie.Data;
    d.Code = Code->text();
    d.Nom = Nom->text();
    d.Adresse1 = Adresse1->text();
    d.Adresse2 = Adresse2->text();
    d.CodePostal = CodePostal->text();
    d.Ville = Ville->text();
    d.NumAgreement = NumAgreement->text();
    // RecomposerRIB receives the stored RIB along with the four typed parts, and RecomposerIBAN
    // below works the same way with the two IBAN parts.
    d.RIB = RecomposerRIB(d.RIB, CodeBanque->text(), CodeGuichet->text(), NumCompte->text(), CleRib->text());
    d.Domiciliation = Domiciliation->text();
    d.IBAN = RecomposerIBAN(d.IBAN, IBAN1->text(), IBAN2->text());
    d.BIC = BIC->text();
    // The libellé is the only mandatory field. On failure the dialog stays open with the focus on
    // it.
    if (d.Code.isEmpty()) {
        MessageErreurApp(QStringLiteral("Veuillez renseigner le libellé."));
        Code->setFocus();
        return;
    }
    // m_banque is committed before accept, so Banque() returns the entered values once exec
    // returns.
    m_banque = std::move(saisie);
    accept();
}

bool AfficherFicheBanque(TBanque &banque, bool creation)
{
    // The dialog lives on the stack and is destroyed on return. On cancel the function returns
    // false and the caller's record is left untouched.
    TFicheSaisieBanque fiche(QApplication::activeWindow());
    fiche.Afficher(banque, creation);
    if (fiche.exec() != QDialog::Accepted)
        return false;
    banque = fiche.Banque();
    return true;
}
