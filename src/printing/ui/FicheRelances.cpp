/*
 * Runs the reminder dialog: overdue instalments, grouped by client, fill a two-level tree with
 * tick boxes and a reminder-level list per client. Charger reloads the groups for the chosen date
 * and rebuilds the tree. Ticks and level choices are written back into m_groupes, which the view,
 * PDF and print buttons pass to the reminder functions. The printer choice and the preview window
 * go through static function objects that callers can replace. imprimerPdf draws each generated
 * letter on the chosen printer. After a PDF or print run the list reloads.
 */
#include "printing/ui/FicheRelances.h"

#include "common/Chemins.h"
#include "common/Horloge.h"
#include "common/Messages.h"
#include "common/Nombres.h"
#include "common/ui/ApercuPdf.h"
#include "company/ui/FicheSaisieClient.h"
#include "documents/EditeurDocuments.h"
#include "documents/Facture.h"
#include "printing/ui/FicheMentionsRelance.h"
#include "storage/DataMod.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each tree row stores its group index and instalment index under these roles in the tree column;
// changementCoche and doubleClic read them back to find the data behind a row.
constexpr int RoleGroupe = Qt::UserRole;
constexpr int RoleEcheance = Qt::UserRole + 1; // index in the group, −1 on a client row

// Colour of the last-reminder cell, in the cases chosen in remplir.
const QColor Rouge(200, 0, 0);

// Prints a PDF held in memory page by page, each page's picture fitted to the paper.
bool imprimerPdf(const QByteArray &pdf, QPrinter &printer, QString *erreur)
{
    // The buffer and the document are locals, so both stay alive until all pages are drawn.
    QBuffer tampon;
    tampon.setData(pdf);
    tampon.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&tampon);
    // An unreadable or page-less PDF fails before the painter starts, so no printing begins. The
    // error text is written only when erreur is given.
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() == 0) {
        if (erreur)
            *erreur = QStringLiteral("La lettre n'a pas pu être lue pour l'impression.");
        return false;
    }
    QPainter peintre;
    if (!peintre.begin(&printer)) {
        if (erreur)
            *erreur = QStringLiteral("L'impression n'a pas pu commencer.");
        return false;
    }
    for (int page = 0; page < document.pageCount(); ++page) {
        // begin already opened the first page, so a new page is requested only before the second
        // and later pages.
        if (page > 0)
            printer.newPage();
        // The page keeps its proportions inside the viewport, anchored at the top-left, and is
        // rendered at that pixel size. For example, a 595×842-point page on a 4800×6800 viewport
        // is limited by width and becomes 4800×6793.
        const QRect cible = peintre.viewport();
        const QSize taille = document.pagePointSize(page).scaled(cible.size(), Qt::KeepAspectRatio).toSize();
        peintre.drawImage(QRect(cible.topLeft(), taille), document.render(page, taille));
    }
    // The result of end is returned, so a failure while finishing the job counts as a failed
    // print.
    return peintre.end();
}

} // namespace

TFicheRelances::ChoixImprimante &TFicheRelances::ChoisirImprimante()
{
    // Stored as a function-local static and returned by non-const reference, so an assignment
    // replaces it for every later print. The default opens the standard print dialog and returns
    // true only when the user accepts it.
    static ChoixImprimante choix = [](QPrinter &printer, QWidget *parent) {
        QPrintDialog dialogue(&printer, parent);
        return dialogue.exec() == QDialog::Accepted;
    };
    return choix;
}

TFicheRelances::Apercu &TFicheRelances::Visualiser()
{
    // Default preview: a modal window with a PDF viewer, parented to the active window. exec
    // blocks until the window is closed.
    static Apercu apercu = [](const QByteArray &pdf, const QString &titre) {
        QDialog fenetre(QApplication::activeWindow());
        fenetre.setWindowTitle(titre);
        auto *disposition = new QVBoxLayout(&fenetre);
        auto *vue = new TApercuPdf(&fenetre);
        disposition->addWidget(vue);
        vue->Charger(pdf);
        fenetre.resize(800, 900);
        fenetre.exec();
    };
    return apercu;
}

TFicheRelances::TFicheRelances(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheRelances"));
    setWindowTitle(QStringLiteral("Gestion des relances"));
    auto *principal = new QVBoxLayout(this);

    auto *haut = new QHBoxLayout;
    haut->addWidget(new QLabel(QStringLiteral("Echéances en retard au"), this));
    DateRetard = new QDateEdit(Aujourdhui(), this);
    DateRetard->setObjectName(QStringLiteral("DateRetard"));
    DateRetard->setCalendarPopup(true);
    DateRetard->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    haut->addWidget(DateRetard);
    haut->addStretch();
    // autoDefault is off so Enter does not press these buttons.
    const auto bouton = [this](const QString &texte, const char *nom) {
        auto *b = new QPushButton(texte, this);
        b->setObjectName(QString::fromLatin1(nom));
        b->setAutoDefault(false);
        return b;
    };
    BtnDeplier = bouton(QStringLiteral("Déplier toutes les lignes"), "BtnDeplier");
    BtnReplier = bouton(QStringLiteral("Replier toutes les lignes"), "BtnReplier");
    BtnCocher = bouton(QStringLiteral("Cocher toutes les lignes"), "BtnCocher");
    BtnDecocher = bouton(QStringLiteral("Décocher toutes les lignes"), "BtnDecocher");
    for (QPushButton *b : {BtnDeplier, BtnReplier, BtnCocher, BtnDecocher})
        haut->addWidget(b);
    principal->addLayout(haut);

    TableauRelance = new QTreeWidget(this);
    TableauRelance->setObjectName(QStringLiteral("TableauRelance"));
    TableauRelance->setHeaderLabels({QString(), QStringLiteral("Sel."), QStringLiteral("Client"), QStringLiteral("N° pièce"),
                                     QStringLiteral("Echéance"), QStringLiteral("Montant"), QStringLiteral("Sel."), QStringLiteral("Niveau"),
                                     QStringLiteral("Dern. relance")});
    TableauRelance->setAlternatingRowColors(false);
    TableauRelance->setRootIsDecorated(true);
    TableauRelance->setUniformRowHeights(true);
    TableauRelance->header()->setSectionResizeMode(ColClient, QHeaderView::Stretch);
    TableauRelance->header()->setStretchLastSection(false);
    for (int c : {ColArbre, ColSelClient, ColSelEcheance})
        TableauRelance->setColumnWidth(c, 40);
    TableauRelance->setColumnWidth(ColPiece, 110);
    TableauRelance->setColumnWidth(ColEcheance, 90);
    TableauRelance->setColumnWidth(ColMontant, 100);
    TableauRelance->setColumnWidth(ColNiveau, 130);
    TableauRelance->setColumnWidth(ColDerniere, 140);
    principal->addWidget(TableauRelance, 1);

    auto *bas = new QHBoxLayout;
    BtnMentions = bouton(QStringLiteral("Mentions relance"), "BtnMentions");
    BtnVisualiser = bouton(QStringLiteral("Visualiser"), "BtnVisualiser");
    BtnPDF = bouton(QStringLiteral("PDF"), "BtnPDF");
    BtnImprimer = bouton(QStringLiteral("Imprimer"), "BtnImprimer");
    BtnFermer = bouton(QStringLiteral("Fermer"), "BtnFermer");
    bas->addWidget(BtnMentions);
    bas->addStretch();
    for (QPushButton *b : {BtnVisualiser, BtnPDF, BtnImprimer, BtnFermer})
        bas->addWidget(b);
    principal->addLayout(bas);

    // A new date rebuilds the list from the database, so ticks and level choices made so far are
    // replaced.
    connect(DateRetard, &QDateEdit::dateChanged, this, &TFicheRelances::Charger);
    connect(BtnDeplier, &QPushButton::clicked, TableauRelance, &QTreeWidget::expandAll);
    connect(BtnReplier, &QPushButton::clicked, TableauRelance, &QTreeWidget::collapseAll);
    // The setCheckState calls go through changementCoche, which passes each client's state down to
    // its instalments.
    connect(BtnCocher, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < TableauRelance->topLevelItemCount(); ++i)
            TableauRelance->topLevelItem(i)->setCheckState(ColSelClient, Qt::Checked);
    });
    connect(BtnDecocher, &QPushButton::clicked, this, [this] {
        TableauRelance->expandAll();
        for (int i = 0; i < TableauRelance->topLevelItemCount(); ++i)
            TableauRelance->topLevelItem(i)->setCheckState(ColSelClient, Qt::Unchecked);
    });
    connect(BtnMentions, &QPushButton::clicked, this, [] { AfficherMentionsRelance(); });
    connect(BtnVisualiser, &QPushButton::clicked, this, &TFicheRelances::BtnVisualiserClick);
    connect(BtnPDF, &QPushButton::clicked, this, &TFicheRelances::BtnPDFClick);
    connect(BtnImprimer, &QPushButton::clicked, this, &TFicheRelances::BtnImprimerClick);
    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::reject);
    // itemChanged also fires for text and colour changes; changementCoche filters by column and by
    // m_remplissage.
    connect(TableauRelance, &QTreeWidget::itemChanged, this, &TFicheRelances::changementCoche);
    connect(TableauRelance, &QTreeWidget::itemDoubleClicked, this, &TFicheRelances::doubleClic);
    resize(1000, 600);
}

void TFicheRelances::Charger()
{
    m_groupes = ChargerRelances(TDateTime::fromDate(DateRetard->date()));
    remplir();
}

// Top-level row i is group i, because remplir adds one row per group in order.
QTreeWidgetItem *TFicheRelances::LigneGroupe(int groupe) const
{
    return TableauRelance->topLevelItem(groupe);
}

void TFicheRelances::ChoisirNiveau(int groupe, int choix)
{
    // Setting the index fires currentIndexChanged, which stores the choice in the group. Nothing
    // is set when the row has no level list.
    if (auto *liste = qobject_cast<QComboBox *>(TableauRelance->itemWidget(LigneGroupe(groupe), ColNiveau)))
        liste->setCurrentIndex(choix);
}

void TFicheRelances::remplir()
{
    // While this flag is set, changementCoche ignores the check states set while the rows are
    // built.
    m_remplissage = true;
    TableauRelance->clear();
    const QPalette palette = TableauRelance->palette();
    const QDate aujourdhui = Aujourdhui();
    for (int i = 0; i < static_cast<int>(m_groupes.size()); ++i) {
        const GroupeRelance &g = m_groupes[i];
        // Bands alternate from group to group.
        const QBrush fond = i % 2 == 0 ? palette.base() : palette.alternateBase();
        auto *ligne = new QTreeWidgetItem(TableauRelance);
        ligne->setData(ColArbre, RoleGroupe, i);
        // −1 marks a client row without an instalment of its own; a single-instalment group sets
        // it to 0 below.
        ligne->setData(ColArbre, RoleEcheance, -1);
        ligne->setCheckState(ColSelClient, Qt::Checked);
        ligne->setText(ColClient, g.Nom());
        // The name looks like a link only when there is a client to open, which is the same test
        // doubleClic uses.
        if (!g.sansClient) {
            QFont lien = ligne->font(ColClient);
            lien.setUnderline(true);
            ligne->setFont(ColClient, lien);
            ligne->setForeground(ColClient, palette.link());
        }
        ligne->setText(ColMontant, MontantTexte(g.Total()));
        ligne->setTextAlignment(ColMontant, Qt::AlignRight | Qt::AlignVCenter);
        ligne->setText(ColDerniere, DerniereRelanceTexte(g.derniereRelance, g.niveauMax));
        // The client row's last-reminder cell turns red when a reminder date is set (days() > 0).
        // A single-instalment group whose date lies after today is the exception.
        if (g.derniereRelance.days() > 0 && !(g.Unique() && g.derniereRelance.toDate() > aujourdhui))
            ligne->setForeground(ColDerniere, Rouge);
        // A group with one instalment shows it on the client row itself, with index 0 and no
        // child, so both tick boxes sit on the same row.
        if (g.Unique()) {
            const TEcheance &e = *g.echeances.front();
            ligne->setText(ColPiece, e.Data.NumeroFacture);
            ligne->setText(ColEcheance, DateTexte(e.Data.DateEcheance));
            ligne->setCheckState(ColSelEcheance, Qt::Checked);
            ligne->setData(ColArbre, RoleEcheance, 0);
        } else {
            for (int k = 0; k < static_cast<int>(g.echeances.size()); ++k) {
                const TEcheance &e = *g.echeances[k];
                auto *sous = new QTreeWidgetItem(ligne);
                sous->setData(ColArbre, RoleGroupe, i);
                sous->setData(ColArbre, RoleEcheance, k);
                sous->setCheckState(ColSelEcheance, Qt::Checked);
                sous->setText(ColClient, QStringLiteral("-Facture en date du ") + DateTexte(e.Data.DateFacture) + QChar('-'));
                sous->setText(ColPiece, e.Data.NumeroFacture);
                sous->setText(ColEcheance, DateTexte(e.Data.DateEcheance));
                sous->setText(ColMontant, MontantTexte(e.Data.Montant));
                sous->setTextAlignment(ColMontant, Qt::AlignRight | Qt::AlignVCenter);
                sous->setText(ColDerniere, DerniereRelanceTexte(e.Data.DateRelance, e.Data.NiveauRelance));
                // On a child row, only a reminder dated today turns red.
                if (e.Data.DateRelance.days() > 0 && e.Data.DateRelance.toDate() == aujourdhui)
                    sous->setForeground(ColDerniere, Rouge);
                for (int c = 0; c <= ColDerniere; ++c)
                    sous->setBackground(c, fond);
            }
        }
        for (int c = 0; c <= ColDerniere; ++c)
            ligne->setBackground(c, fond);
        auto *niveau = new QComboBox(TableauRelance);
        niveau->addItems(NiveauxRelance());
        // The list starts from the group's stored choice, so the choice shows again after a
        // rebuild.
        niveau->setCurrentIndex(g.choixNiveau);
        connect(niveau, &QComboBox::currentIndexChanged, this, [this, i](int choix) {
            // The index is checked against the current group count, so a stale handler never
            // writes past the vector.
            if (i < static_cast<int>(m_groupes.size()))
                m_groupes[i].choixNiveau = choix;
        });
        TableauRelance->setItemWidget(ligne, ColNiveau, niveau);
    }
    TableauRelance->collapseAll();
    m_remplissage = false;
}

void TFicheRelances::changementCoche(QTreeWidgetItem *ligne, int colonne)
{
    if (m_remplissage)
        return;
    const int groupe = ligne->data(ColArbre, RoleGroupe).toInt();
    const int echeance = ligne->data(ColArbre, RoleEcheance).toInt();
    if (groupe < 0 || groupe >= static_cast<int>(m_groupes.size()))
        return;
    GroupeRelance &g = m_groupes[groupe];
    // Set during the update so the check states changed below do not run this handler again.
    m_remplissage = true;
    // A client box only counts on a top-level row. It sets the group flag and every instalment
    // flag to its state. It then copies the state to the instalment box of the same row (one
    // instalment) or of each child row.
    if (colonne == ColSelClient && !ligne->parent()) {
        // A client box carries its instalments with it.
        g.coche = ligne->checkState(ColSelClient) == Qt::Checked;
        std::fill(g.cochees.begin(), g.cochees.end(), g.coche);
        if (g.Unique())
            ligne->setCheckState(ColSelEcheance, ligne->checkState(ColSelClient));
        for (int k = 0; k < ligne->childCount(); ++k)
            ligne->child(k)->setCheckState(ColSelEcheance, ligne->checkState(ColSelClient));
    } else if (colonne == ColSelEcheance && echeance >= 0 && echeance < static_cast<int>(g.cochees.size())) {
        g.cochees[echeance] = ligne->checkState(ColSelEcheance) == Qt::Checked;
        // Ticking an instalment ticks its client.
        if (g.cochees[echeance]) {
            g.coche = true;
            (ligne->parent() ? ligne->parent() : ligne)->setCheckState(ColSelClient, Qt::Checked);
        }
    }
    m_remplissage = false;
}

void TFicheRelances::doubleClic(QTreeWidgetItem *ligne, int colonne)
{
    const int groupe = ligne->data(ColArbre, RoleGroupe).toInt();
    const int echeance = ligne->data(ColArbre, RoleEcheance).toInt();
    if (groupe < 0 || groupe >= static_cast<int>(m_groupes.size()))
        return;
    GroupeRelance &g = m_groupes[groupe];
    // The client name on a top-level row opens the client form, when the group has a client. The
    // invoice number opens that invoice on any row with an instalment index, as long as the
    // invoice can be loaded.
    if (colonne == ColClient && !ligne->parent() && !g.sansClient) {
        TClient client = g.client;
        AfficherFicheClient(client, false);
    } else if (colonne == ColPiece && echeance >= 0 && echeance < static_cast<int>(g.echeances.size())) {
        if (auto facture = RecupererFacture(g.echeances[echeance]->Data.REF_Facture))
            OuvrirFacture(facture, false);
    }
}

bool TFicheRelances::selectionVide() const
{
    // Only the client flags count: a ticked client whose instalments are all unticked still passes
    // this check.
    if (std::none_of(m_groupes.begin(), m_groupes.end(), [](const GroupeRelance &g) { return g.coche; })) {
        MessageAvertissement(QStringLiteral("Erreur"), QStringLiteral("Veuillez sélectionner au moins un client à relancer."));
        return true;
    }
    return false;
}

void TFicheRelances::BtnVisualiserClick()
{
    if (selectionVide())
        return;
    QString erreur;
    const QByteArray pdf = ApercuRelances(m_groupes, &erreur);
    // An empty PDF means failure, and erreur then holds the text shown.
    if (pdf.isEmpty()) {
        MessageErreur(erreur, QStringLiteral("Relance"));
        return;
    }
    Visualiser()(pdf, QStringLiteral("Visualisation de la première relance cochée de la liste"));
}

void TFicheRelances::terminer(const ResultatRelances &r)
{
    // Each error is shown on its own before the summary. The list then reloads from the database
    // so the new reminder levels and dates show.
    for (const QString &e : r.erreurs)
        MessageErreur(e, QStringLiteral("Relance"));
    MessageInformation(QStringLiteral("Relance"), r.message);
    Charger();
}

void TFicheRelances::BtnPDFClick()
{
    if (selectionVide())
        return;
    // Neither the PDF run nor the print run starts when the letter layout is not available.
    if (!RenduRelanceInstalle()) {
        MessageErreur(QStringLiteral("La mise en page des lettres de relance n'est pas disponible dans cette version."), QStringLiteral("Relance"));
        return;
    }
    QString dossier;
    // Cancelling the folder choice ends with no message.
    if (!ChoisirDossier(dossier, QStringLiteral("Sélectionner le répertoire de destination")))
        return;
    // The Occupation object lives until the function returns, so it covers the generation and the
    // messages from terminer.
    const Occupation occupation;
    terminer(EditerRelances(m_groupes, dossier));
}

void TFicheRelances::BtnImprimerClick()
{
    if (selectionVide())
        return;
    if (!RenduRelanceInstalle()) {
        MessageErreur(QStringLiteral("La mise en page des lettres de relance n'est pas disponible dans cette version."), QStringLiteral("Relance"));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Relances"));
    if (!ChoisirImprimante()(printer, this))
        return;
    const Occupation occupation;
    // With an empty folder and this callback, each PDF the callback receives goes to imprimerPdf
    // on the same printer. Each call begins and ends its own painter on that printer.
    terminer(EditerRelances(m_groupes, QString(), [&printer](const QByteArray &pdf, QString *erreur) {
        return imprimerPdf(pdf, printer, erreur);
    }));
}

void AfficherRelances()
{
    // With no database connection, nothing opens.
    if (!DataMod().EstConnecte())
        return;
    TFicheRelances fiche(QApplication::activeWindow());
    // Charger must run before exec so the list is filled for the starting date, which is today.
    fiche.Charger();
    fiche.exec();
}
