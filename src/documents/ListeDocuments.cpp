/*
 * Builds the rows of the invoice and quote lists: the column set depends on the genre, and invoice
 * lists add a due date, a paid amount and an amount still owed. RemplirListeDocuments reads the
 * filtered documents and, for invoices, reads the deposit VAT of every carrier once through
 * AcomptesListe. It then hands each document to AfficherLigneDocument, which writes cells, hints
 * and colours and gives the row ownership. FiltreMemorise and MemoriserFiltre keep each list's
 * filter in the company record, saving only when a stored field changed and the database is
 * connected.
 */
#include "documents/ListeDocuments.h"

#include "company/Entreprise.h"
#include "storage/DataMod.h"

#include <QColor>
#include <QSqlQuery>

namespace {

// Validated documents, and the numbers of deposit invoices and credit notes.
const QColor CouleurValide(0, 0, 160);
const QColor CouleurAcompte(0, 128, 0);
const QColor CouleurAvoir(176, 0, 0);

const QString Retrait = QStringLiteral("-      ");

bool estAvoir(int type)
{
    return type == TypeAvoir || type == TypeAvoirAcompte;
}

// A blank cell when the amount is below one cent once truncated toward zero.
QVariant montantOuVide(Currency montant)
{
    // Integer division truncates toward zero, so any raw value from -99 to 99 gives a blank cell:
    // raw 99 gives 0 and is hidden, raw -150 gives -1 and is shown.
    if (montant.raw() / 100 == 0)
        return {};
    return QVariant::fromValue(montant);
}

} // namespace

// The order must match ColonneListeFacture or ColonneListeDevis: quotes have no Echéance, so their
// totals sit one column earlier (ColDevTotalHT 6, ColFacTotalHT 7).
QList<ColonneGrille> ColonnesListeDocuments(GenreListeDocuments genre)
{
    const auto montant = [](const char *titre) {
        // Amount columns have no editor and are totalled in the footer as money.
        return ColonneGrille{QString::fromUtf8(titre), TypeColonne::Decimal, 90, EditeurColonne::Aucun, TotalColonne::Monnaie};
    };
    // Sel has width 0, so the column that holds the row's document takes no room.
    QList<ColonneGrille> c{{QStringLiteral("Sel"), TypeColonne::Texte, 0},
                           {QStringLiteral("Etat"), TypeColonne::Texte, 130},
                           {QStringLiteral("Pièce"), TypeColonne::Texte, 90},
                           {QStringLiteral("Date"), TypeColonne::Date, 80},
                           {QStringLiteral("Client"), TypeColonne::Texte, 220},
                           {QStringLiteral("Référence"), TypeColonne::Texte, 160}};
    if (genre == GenreListeDocuments::Factures)
        c << ColonneGrille{QStringLiteral("Echéance"), TypeColonne::Date, 80};
    c << montant("Total HT") << montant("Total TTC");
    if (genre == GenreListeDocuments::Factures)
        c << montant("Réglé") << montant("Restant dû");
    return c;
}

int ColonneClientListe(GenreListeDocuments genre)
{
    // Both enums put the client at index 4, so either branch gives 4.
    return genre == GenreListeDocuments::Factures ? int(ColFacClient) : int(ColDevClient);
}

AcomptesListe AcomptesListe::Lire(const QList<qint64> &porteurs)
{
    // The deposit instalments of invoices and credit notes (linked by REF_Facture) that
    // gave a deposit invoice: the VAT of those deposit invoices, per carrier.
    QString sql = QStringLiteral(
        "Select e.REF_Facture, SUM(CAST(round(a.TotalTVA * 10000) AS INTEGER)) from ECHEANCE e "
        "join FACTURE a on a.Id = e.REF_FactureAcompte "
        "join FACTURE p on p.Id = e.REF_Facture and p.TypeFacture in (2, 8, 16) "
        "where e.TypeEcheance in (0, 2) and e.REF_FactureAcompte <> 0");
    // Each carrier id adds one ? placeholder, and its value is bound in the same order, so three
    // ids give "in (?,?,?)"; an empty list adds no condition and reads every carrier.
    QVariantList valeurs;
    if (!porteurs.isEmpty()) {
        QStringList marques;
        for (qint64 id : porteurs) {
            marques << QStringLiteral("?");
            valeurs << id;
        }
        sql += QStringLiteral(" and e.REF_Facture in (") + marques.join(QChar(',')) + QChar(')');
    }
    sql += QStringLiteral(" group by e.REF_Facture");
    AcomptesListe a;
    QSqlQuery q = DataMod().OuvrirRequete(ClauseSQL(sql, valeurs));
    // The SQL scales each VAT by 10000 and rounds it before summing, and the sum goes to fromRaw
    // unchanged; a carrier with no matching instalment gets no entry.
    while (q.next())
        a.m_tvaParPorteur.insert(q.value(0).toLongLong(), Currency::fromRaw(q.value(1).toLongLong()));
    return a;
}

Currency AcomptesListe::AcompteTVA(const TFacture &f) const
{
    // Only TypeAvoir looks up the invoice it credits, or gives zero without one; documents with no
    // deposit skip the lookup, and QHash::value gives a default Currency for ids that were not
    // read.
    if (f.Data.TypeFacture == TypeAvoir)
        return f.Data.REF_FactureOrigine != 0 ? m_tvaParPorteur.value(f.Data.REF_FactureOrigine) : Currency();
    if (f.CalculerAcompte().isZero())
        return {};
    return m_tvaParPorteur.value(f.Data.Id);
}

QString TexteEtatListe(const TFacture &f)
{
    const int etat = f.Data.Etat;
    if (f.Data.TypeFacture == TypeDevis) {
        // Any state other than draft, valid or cancelled takes the last text: Facturé for quotes,
        // Réglée otherwise.
        const char *t = etat == EtatBrouillon ? "En cours" : etat == EtatValide ? "Accepté" : etat == EtatAnnule ? "Refusé" : "Facturé";
        return Retrait + QString::fromUtf8(t);
    }
    const char *t = etat == EtatBrouillon ? "Brouillon" : etat == EtatValide ? "Validée" : etat == EtatAnnule ? "Annulée" : "Réglée";
    // " [C]" is added only to non-quotes locked for accounting.
    return Retrait + QString::fromUtf8(t) + (f.Data.VerrouCompta ? QStringLiteral(" [C]") : QString());
}

QString ConseilListe(const TFacture &f)
{
    const int etat = f.Data.Etat;
    if (f.Data.TypeFacture == TypeDevis) {
        const char *t = etat == EtatBrouillon ? "Devis en cours" : etat == EtatValide ? "Devis accepté"
                        : etat == EtatAnnule       ? "Devis annulé"
                                                   : "Devis facturé";
        return QString::fromUtf8(t);
    }
    QString t = f.Data.TypeFacture == TypeFactureAcompte ? QStringLiteral("Facture d'acompte")
                : estAvoir(f.Data.TypeFacture)           ? QStringLiteral("Avoir")
                                                         : QStringLiteral("Facture");
    t += etat == EtatBrouillon ? QStringLiteral(" - Brouillon") : etat == EtatValide ? QStringLiteral(" - Validé")
         : etat == EtatAnnule                                   ? QStringLiteral(" - Annulé")
                                                                : QStringLiteral(" - Réglé");
    // A non-draft Facture or Facture d'acompte gets a trailing e, so " - Validé" becomes " -
    // Validée"; Avoir and " - Brouillon" stay as they are.
    if (etat != EtatBrouillon && !estAvoir(f.Data.TypeFacture))
        t += QChar('e');
    if (f.Data.VerrouCompta)
        t += QStringLiteral(" - En compta");
    return t;
}

QVariant RegleListe(const TFacture &f)
{
    // Paid is the TTC total minus what remains: HT 100, VAT 20 and ResteAPayer 30 give 90.
    return montantOuVide(f.Data.TotalHT + f.Data.TotalTVA - f.Data.ResteAPayer);
}

QVariant RestantDuListe(const TFacture &f, const AcomptesListe &acomptes)
{
    // When deposit invoices carry VAT for this document, ResteAPayer is shown unchanged; otherwise
    // the deposit from CalculerAcompte is subtracted, so ResteAPayer 120 with a deposit of 50
    // shows 70.
    if (!acomptes.AcompteTVA(f).isZero())
        return montantOuVide(f.Data.ResteAPayer);
    return montantOuVide(f.Data.ResteAPayer - f.CalculerAcompte());
}

QString LibelleFiltreEtat(GenreListeDocuments genre, int etat)
{
    const bool factures = genre == GenreListeDocuments::Factures;
    // Unlisted values, -1 included, fall through to "Tous états"; only values 2, 8 and 52 change
    // their word with the genre.
    switch (etat) {
    case 1:
        return QStringLiteral("En cours");
    case 2:
        return factures ? QStringLiteral("Validées") : QStringLiteral("Acceptés");
    case 8:
        return factures ? QStringLiteral("Annulées") : QStringLiteral("Annulés");
    case 52:
        return factures ? QStringLiteral("Réglées") : QStringLiteral("Facturés");
    default:
        break;
    }
    return QStringLiteral("Tous états");
}

QString LibelleFiltreType(int type)
{
    // Any other value, such as 30 (the default of FiltreListeDocuments), gets "Tous types".
    switch (type) {
    case 2:
        return QStringLiteral("Facture");
    case 4:
        return QStringLiteral("Acompte");
    case 24:
        return QStringLiteral("Avoir");
    default:
        break;
    }
    return QStringLiteral("Tous types");
}

QList<int> ValeursFiltreEtat()
{
    // FiltreMemorise replaces any stored state missing from this list with -1.
    return {1, 2, 8, 52, -1};
}

QList<int> ValeursFiltreType()
{
    // 30 is the type FiltreListeDocuments starts with and the one FiltreMemorise falls back to.
    return {2, 4, 24, 30};
}

QString TitreListeDocuments(GenreListeDocuments genre, int nombre)
{
    return (genre == GenreListeDocuments::Factures ? QStringLiteral("Factures (") : QStringLiteral("Devis (")) + QString::number(nombre)
           + QChar(')');
}

QString TitreExportListe(GenreListeDocuments genre)
{
    return genre == GenreListeDocuments::Factures ? QStringLiteral("Liste de facture") : QStringLiteral("Liste des devis");
}

int AfficherLigneDocument(TModeleGrille &m, GenreListeDocuments genre, std::unique_ptr<TFacture> facture, int ligne,
                          const AcomptesListe &acomptes)
{
    // Any index outside the model, -1 included, appends a row, so refreshing an existing row needs
    // its valid index.
    if (ligne < 0 || ligne >= m.nombreLignes())
        ligne = m.ajouterLigne();
    // f and d refer into the document, so they are only used before the move at the end.
    const TFacture &f = *facture;
    const RDataFacture &d = f.Data;
    const bool factures = genre == GenreListeDocuments::Factures;
    m.definirValeur(ligne, ColFacEtat, TexteEtatListe(f));
    m.definirValeur(ligne, ColFacPiece, d.Numero);
    m.definirValeur(ligne, ColFacDate, d.DateEmission.days());
    m.definirValeur(ligne, ColFacClient, d.Nom);
    m.definirValeur(ligne, ColFacReference, d.Reference);
    const int ht = factures ? int(ColFacTotalHT) : int(ColDevTotalHT);
    if (factures)
        m.definirValeur(ligne, ColFacEcheance, d.DateValidite.days());
    m.definirValeur(ligne, ht, QVariant::fromValue(d.TotalHT));
    // ht + 1 is the TTC column in both layouts, because each enum puts TotalTTC right after
    // TotalHT.
    m.definirValeur(ligne, ht + 1, QVariant::fromValue(d.TotalHT + d.TotalTVA));
    if (factures) {
        m.definirValeur(ligne, ColFacRegle, RegleListe(f));
        m.definirValeur(ligne, ColFacRestantDu, RestantDuListe(f, acomptes));
    }
    const QString conseil = ConseilListe(f);
    m.definirRole(ligne, ColFacEtat, Qt::ToolTipRole, conseil);
    m.definirRole(ligne, ColFacPiece, Qt::ToolTipRole, conseil);
    // The colour role is written on every call, with an invalid QVariant when the document is not
    // validated.
    m.definirRole(ligne, -1, Qt::ForegroundRole, d.Etat == EtatValide ? QVariant(CouleurValide) : QVariant());
    QVariant couleurPiece;
    if (d.TypeFacture == TypeFactureAcompte)
        couleurPiece = CouleurAcompte;
    else if (estAvoir(d.TypeFacture))
        couleurPiece = CouleurAvoir;
    // Deposit invoices show their number in green and credit notes in red; other documents get an
    // invalid QVariant.
    m.definirRole(ligne, ColFacPiece, Qt::ForegroundRole, couleurPiece);
    m.definirObjet(ligne, std::move(facture));
    return ligne;
}

FiltreListeDocuments FiltreMemorise(GenreListeDocuments genre)
{
    const RDataParamEntreprise &e = Entreprise().Data;
    FiltreListeDocuments f;
    if (genre == GenreListeDocuments::Factures) {
        f.type = e.FiltreFacture_TypeFacture;
        f.etat = e.FiltreFacture_EtatFacture;
        f.debut = e.FiltreFacture_DateDebut;
        f.fin = e.FiltreFacture_DateFin;
    } else {
        // The company record holds no quote type, so quotes always filter on TypeDevis.
        f.type = TypeDevis;
        f.etat = e.FiltreDevis_EtatFacture;
        f.debut = e.FiltreDevis_DateDebut;
        f.fin = e.FiltreDevis_DateFin;
    }
    if (!ValeursFiltreEtat().contains(f.etat))
        f.etat = -1;
    // Only invoice lists check the type, since the quote type was set just above.
    if (genre == GenreListeDocuments::Factures && !ValeursFiltreType().contains(f.type))
        f.type = 30;
    return f;
}

void MemoriserFiltre(GenreListeDocuments genre, const FiltreListeDocuments &f)
{
    RDataParamEntreprise &e = Entreprise().Data;
    // The tuples hold all seven stored fields, so comparing them shows whether this call changed
    // anything; the record is saved only then and only with a connected database.
    const auto avant = std::tuple(e.FiltreFacture_TypeFacture, e.FiltreFacture_EtatFacture, e.FiltreFacture_DateDebut,
                                  e.FiltreFacture_DateFin, e.FiltreDevis_EtatFacture, e.FiltreDevis_DateDebut, e.FiltreDevis_DateFin);
    if (genre == GenreListeDocuments::Factures) {
        e.FiltreFacture_TypeFacture = f.type;
        e.FiltreFacture_EtatFacture = f.etat;
        e.FiltreFacture_DateDebut = f.debut;
        e.FiltreFacture_DateFin = f.fin;
    } else {
        e.FiltreDevis_EtatFacture = f.etat;
        e.FiltreDevis_DateDebut = f.debut;
        e.FiltreDevis_DateFin = f.fin;
    }
    const auto apres = std::tuple(e.FiltreFacture_TypeFacture, e.FiltreFacture_EtatFacture, e.FiltreFacture_DateDebut,
                                  e.FiltreFacture_DateFin, e.FiltreDevis_EtatFacture, e.FiltreDevis_DateDebut, e.FiltreDevis_DateFin);
    if (avant != apres && DataMod().EstConnecte())
        Entreprise().Sauvegarder();
}

int RemplirListeDocuments(TModeleGrille &m, GenreListeDocuments genre, const FiltreListeDocuments &filtre)
{
    // Quote lists ignore filtre.type.
    const int type = genre == GenreListeDocuments::Devis ? int(TypeDevis) : filtre.type;
    ArrayFacture documents =
        RecupererFacturesParType(type, filtre.etat, filtre.debut, filtre.fin, false, 0, QStringLiteral("ASC"), filtre.idClient);
    // Quote rows have no Restant dû column, so they get an empty AcomptesListe and no query.
    const AcomptesListe acomptes = genre == GenreListeDocuments::Factures ? AcomptesListe::Lire() : AcomptesListe();
    // The guard spans the clearing, every row and the footer.
    auto miseAJour = m.miseAJour();
    m.vider();
    for (auto &f : documents)
        AfficherLigneDocument(m, genre, std::move(f), -1, acomptes);
    m.activerTotaux(ColonneClientListe(genre));
    // The vector still holds its entries, now emptied by the moves, so its size is the number of
    // rows added.
    return static_cast<int>(documents.size());
}
