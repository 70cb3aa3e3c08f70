/*
 * Batch edition dialog: the user picks a document type, a state, and a date or number range, then
 * exports the matching documents as PDF files into a chosen folder or prints them in one run.
 * Choix turns the widgets into a ChoixEditionGroupee, which VerifierEditionGroupee checks before
 * EditerGroupe produces the files. Printing writes into the type's print folder, joins every
 * produced file onto the first and sends the result to a single print dialog. The state list is
 * rebuilt from typesEdition whenever the type changes.
 */
#include "printing/ui/FicheEditionGroupee.h"

#include "common/Messages.h"
#include "company/Client.h"
#include "printing/FacturePDF.h"
#include "printing/ui/FicheApercuPDF.h"
#include "storage/DataMod.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The type list and the state choices of each type; the first state means 54, the second 1.
struct TypeEdition
{
    // Stored as the item data of each type entry and read back by Choix as the document type.
    int masque;
    QStringList etats;
};

const QList<TypeEdition> &typesEdition()
{
    static const QList<TypeEdition> types{
        {2, {QStringLiteral("Validées"), QStringLiteral("Brouillons")}},
        {1, {QStringLiteral("Acceptés"), QStringLiteral("En cours")}},
        {4, {QStringLiteral("Validées")}},
        {24, {QStringLiteral("Validés")}},
    };
    return types;
}

} // namespace

TFicheEditionGroupee::TFicheEditionGroupee(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Editions groupées"));
    cmbType = new QComboBox(this);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    // Entries are added in typesEdition order, so the combo index is also the index into that
    // list, which ChangerType relies on.
    for (const TypeEdition &t : typesEdition())
        cmbType->addItem(LibelleTypeEdition(t.masque), t.masque);
    cmbEtat = new QComboBox(this);
    cmbEtat->setObjectName(QStringLiteral("cmbEtat"));
    // Placeholder list until the first type change; its two entries sit at the same positions as
    // the first type's states.
    cmbEtat->addItems({QStringLiteral("Validé(e)s"), QStringLiteral("Brouillons")});
    ChoixDates = new QRadioButton(QStringLiteral("du"), this);
    ChoixNumeros = new QRadioButton(QStringLiteral("du n°"), this);
    ChoixDates->setChecked(true);
    DateDebut = new QDateEdit(QDate::currentDate(), this);
    DateFin = new QDateEdit(QDate::currentDate(), this);
    for (QDateEdit *d : {DateDebut, DateFin}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    NumeroDebut = new QLineEdit(this);
    NumeroFin = new QLineEdit(this);

    auto *grille = new QGridLayout;
    grille->addWidget(new QLabel(QStringLiteral("Type"), this), 0, 0);
    grille->addWidget(cmbType, 0, 1, 1, 3);
    grille->addWidget(new QLabel(QStringLiteral("Etat"), this), 1, 0);
    grille->addWidget(cmbEtat, 1, 1, 1, 3);
    grille->addWidget(ChoixDates, 2, 0);
    grille->addWidget(DateDebut, 2, 1);
    grille->addWidget(new QLabel(QStringLiteral("au"), this), 2, 2);
    grille->addWidget(DateFin, 2, 3);
    grille->addWidget(ChoixNumeros, 3, 0);
    grille->addWidget(NumeroDebut, 3, 1);
    grille->addWidget(new QLabel(QStringLiteral("au n°"), this), 3, 2);
    grille->addWidget(NumeroFin, 3, 3);

    auto *boutons = new QDialogButtonBox(this);
    QPushButton *pdf = boutons->addButton(QStringLiteral("PDF"), QDialogButtonBox::ActionRole);
    pdf->setObjectName(QStringLiteral("BoutonPDF"));
    QPushButton *imprimer = boutons->addButton(QStringLiteral("Imprimer"), QDialogButtonBox::ActionRole);
    imprimer->setObjectName(QStringLiteral("BoutonImprimer"));
    QPushButton *annuler = boutons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    annuler->setObjectName(QStringLiteral("BoutonAnnuler"));
    connect(pdf, &QPushButton::clicked, this, [this] { EditerPDF(); });
    connect(imprimer, &QPushButton::clicked, this, [this] { Imprimer(); });
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(cmbType, &QComboBox::currentIndexChanged, this, [this] { ChangerType(); });

    auto *page = new QVBoxLayout(this);
    page->addLayout(grille);
    page->addWidget(boutons);
}

void TFicheEditionGroupee::ChangerType()
{
    const int position = cmbEtat->currentIndex();
    const QStringList etats = typesEdition().value(cmbType->currentIndex()).etats;
    cmbEtat->clear();
    cmbEtat->addItems(etats);
    // The chosen position is kept when the new type has it. With "Brouillons" (index 1) chosen,
    // switching to a type that only has "Validées" falls back to index 0.
    cmbEtat->setCurrentIndex(position >= 0 && position < etats.size() ? position : 0);
}

ChoixEditionGroupee TFicheEditionGroupee::Choix() const
{
    ChoixEditionGroupee c;
    c.typeFacture = cmbType->currentData().toInt();
    // Only the position counts: index 1 gives state 1, and index 0 or no selection gives 54.
    c.etatFacture = cmbEtat->currentIndex() == 1 ? 1 : 54;
    c.parDates = ChoixDates->isChecked();
    c.dateDebut = TDateTime::fromDate(DateDebut->date());
    c.dateFin = TDateTime::fromDate(DateFin->date());
    c.numeroDebut = NumeroDebut->text();
    c.numeroFin = NumeroFin->text();
    return c;
}

bool TFicheEditionGroupee::EditerPDF()
{
    TerminerSaisie();
    const ChoixEditionGroupee c = Choix();
    if (!VerifierEditionGroupee(c))
        return false;
    QString dossier;
    if (!ChoisirDossier(dossier, QStringLiteral("Sélectionner le répertoire de destination")))
        return false;
    const Occupation occupation;
    // The progress callback ignores its counts and only lets the event loop run, so the window
    // repaints during a long run; the result is not examined.
    EditerGroupe(c, dossier, [](int, int) { messages().traiterEvenements(); });
    return true;
}

bool TFicheEditionGroupee::Imprimer()
{
    TerminerSaisie();
    const ChoixEditionGroupee c = Choix();
    if (!VerifierEditionGroupee(c))
        return false;
    ResultatEditionGroupee r;
    {
        // The busy state is scoped to the edition run alone, so it has ended before any warning or
        // the print dialog appears.
        const Occupation occupation;
        r = EditerGroupe(c, DossierImpressionGroupee(c.typeFacture), [](int, int) { messages().traiterEvenements(); });
    }
    // When no file was produced there is nothing to print, and no message is shown here.
    if (r.fichiers.isEmpty())
        return false;
    // One print run, one dialog: the documents one after the other.
    QFile premier(r.fichiers.first());
    // Files are joined onto the first file's bytes in the order EditerGroupe returned them; an
    // unreadable first file or any failed join prints nothing.
    if (!premier.open(QIODevice::ReadOnly))
        return false;
    QByteArray tout = premier.readAll();
    for (qsizetype i = 1; i < r.fichiers.size(); ++i) {
        QString raison;
        if (!JoindreAnnexePDF(tout, r.fichiers[i], &raison)) {
            MessageAvertissementApp(QStringLiteral("« %1 » n'a pas pu être ajouté à l'impression : %2").arg(r.fichiers[i], raison));
            return false;
        }
    }
    return ImprimerPDF(tout);
}

void AfficherEditionsGroupees(QWidget *parent)
{
    TFicheEditionGroupee fiche(parent);
    // The caption names the client only when a client filter is set and that client is found.
    if (DataMod().IdFiltreClient != 0)
        if (const auto client = RecupererClient(DataMod().IdFiltreClient))
            fiche.setWindowTitle(QStringLiteral("Editions groupées (pour le client %1)").arg(client->Data.Nom));
    fiche.exec();
}
