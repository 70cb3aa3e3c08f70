/*
 * Builds the journal entries of sales documents and of settled instalments, one GroupeEcritures
 * per document or instalment. A Constructeur is made once per build. It reads the clients, the
 * articles (by id and by code), the default sales account and the company's own accounts with
 * their labels. Then vente or reglement turns each source into entries through ecriture, which
 * turns a signed amount into a side and a size. Every group is closed by EquilibrerEcritures,
 * which adds a 471000 line when debits and credits differ, and Desequilibre later recognises that
 * line. RegrouperEcritures nets same-account entries, and EcrituresSansCompte lists the entries an
 * export must refuse.
 */
#include "accounting/Ecritures.h"

#include "common/Nombres.h"
#include "company/Article.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "documents/Facture.h"
#include "payments/Echeance.h"
#include "storage/DataMod.h"

#include <QHash>
#include <QSqlQuery>

namespace {

// Noted as an anomaly when no default sales account exists. EcrituresSansCompte also counts an
// entry whose account equals this text as one without an account.
const QString AucunCompteDefaut = QStringLiteral("Aucun compte comptable par défaut");

// Rounds to 2 decimals, the whole cents entry amounts are kept in. ecriture rounds before choosing
// the side, so a line's side always matches its rounded amount.
Currency centimes(Currency m)
{
    return ArrondiMonnaie(2, m);
}

// What one build reads once: clients, articles, the company's accounts.
class Constructeur
{
public:
    // Reads everything a build needs once, so a build of many documents does not reload clients,
    // articles or accounts per document. A missing default sales account leaves m_compteVente
    // empty and is noted once.
    explicit Constructeur(Anomalies *anomalies) : m_anomalies(anomalies), e(Entreprise().Data)
    {
        for (auto &c : RecupererClients())
            m_clients.insert(c->Data.Id, c->Data);
        for (auto &a : RecupererArticles()) {
            // The first article with a given code keeps that code in m_articlesParCode. A later
            // article with the same code is reachable only by its id.
            if (!a->Data.CodeArticle.isEmpty() && !m_articlesParCode.contains(a->Data.CodeArticle))
                m_articlesParCode.insert(a->Data.CodeArticle, a->Data);
            m_articles.insert(a->Data.Id, a->Data);
        }
        const int i = IndexPosteComptableDefaut(true);
        m_compteVente = i < 0 ? QString() : ListePosteComptable()[static_cast<size_t>(i)]->Data.PosteComptable;
        if (i < 0)
            noter(AucunCompteDefaut);
        // The company's own accounts and labels. libelleCompte searches them first, in this order,
        // so when two share an account number the first with a non-empty label wins.
        m_propres = {{e.PosteComptableClient, e.LibellePosteComptableClient},
                     {e.PosteComptableFraisPort, e.LibellePosteComptableFraisPort},
                     {e.PosteComptableRemise, e.LibellePosteComptableRemise},
                     {e.PosteComptableEcartCharge, e.LibellePosteComptableEcartCharge},
                     {e.PosteComptableEcartProduit, e.LibellePosteComptableEcartProduit},
                     {e.PosteComptableAcompte, e.LibellePosteComptableAcompte},
                     {e.PosteComptableLitige, e.LibellePosteComptableLitige},
                     {e.PosteComptableEcoTaxe, e.LibellePosteComptableEcoTaxe}};
    }

    // Collects an anomaly once: a text already listed is not added again, and a null list ignores
    // it.
    void noter(const QString &texte)
    {
        if (m_anomalies && !m_anomalies->contains(texte))
            m_anomalies->append(texte);
    }

    // Id 0 (no client) gives null, as an unknown id does.
    const RDataClient *client(qint64 id) const
    {
        const auto it = m_clients.constFind(id);
        return id == 0 || it == m_clients.constEnd() ? nullptr : &it.value();
    }

    // Looks up by REF_Article first. When that is 0 or names no loaded article, it looks up by the
    // line's article code, else gives null.
    const RDataArticle *article(const TLigneFacture &l) const
    {
        if (l.Data.REF_Article != 0) {
            const auto it = m_articles.constFind(l.Data.REF_Article);
            if (it != m_articles.constEnd())
                return &it.value();
        }
        if (l.Data.CodeArticle.isEmpty())
            return nullptr;
        const auto it = m_articlesParCode.constFind(l.Data.CodeArticle);
        return it == m_articlesParCode.constEnd() ? nullptr : &it.value();
    }

    // The label of an account as the company knows it; `sinon` when it does not.
    QString libelleCompte(const QString &compte, const QString &sinon) const
    {
        if (compte.isEmpty())
            return sinon;
        // Search order: the company's own accounts (when labelled), then the accounting posts,
        // then the payment modes, then the fixed label of 471000, else `sinon`. The first match
        // wins.
        for (const auto &p : m_propres)
            if (p.first == compte && !p.second.isEmpty())
                return p.second;
        for (const auto &p : ListePosteComptable())
            if (p->Data.PosteComptable == compte)
                return p->Data.Libelle;
        for (const auto &m : ListeModeReglement())
            if (m->Data.PosteComptable == compte)
                return m->Data.Libelle;
        if (compte == QLatin1String("471000"))
            return QStringLiteral("Compte d'attente");
        return sinon;
    }

    // One entry; X negative is a debit of -X.
    StructLigneExport ecriture(qint64 id, const GroupeEcritures &g, const QString &reference, const QString &codeTVA,
                               Currency signe, const QString &nomClient, const QString &libelleComplet,
                               const QString &auxiliaire, const QString &compte, const QString &libelle,
                               const QString &nomAuxiliaire = QString()) const
    {
        StructLigneExport l;
        l.id = id;
        l.Date = g.Date;
        l.Piece = g.Piece;
        l.Reference = reference;
        l.CodeTVA = codeTVA;
        // Rounding comes before the sign test. A signe of -120.00 gives Debit true and Montant
        // 120.00, a signe of 120.00 gives a credit of 120.00, and 0 gives a credit of 0.
        signe = centimes(signe);
        l.Debit = signe < Currency();
        l.Montant = l.Debit ? -signe : signe;
        l.NomClient = nomClient;
        l.LibelleCompteComplet = libelleComplet;
        l.NoCompteAuxiliaire = auxiliaire;
        l.NoCompte = compte;
        l.Libelle = libelle;
        l.Journal = g.reglement ? e.LibelleJournalReglement : e.LibelleJournalVente;
        l.Reglement = g.reglement;
        l.LibelleCompte = libelleCompte(compte, libelle);
        // The auxiliary name is kept only beside an auxiliary account, so general-ledger lines
        // carry none even when a name is passed.
        if (!auxiliaire.isEmpty())
            l.NomCompteAuxiliaire = nomAuxiliaire;
        return l;
    }

    GroupeEcritures vente(TFacture &f);
    bool reglement(const TEcheance &e, GroupeEcritures &g);

private:
    Anomalies *m_anomalies;

public:
    const RDataParamEntreprise &e;
    QString m_compteVente;

private:
    QHash<qint64, RDataClient> m_clients;
    QHash<qint64, RDataArticle> m_articles;
    QHash<QString, RDataArticle> m_articlesParCode;
    std::vector<std::pair<QString, QString>> m_propres;
};

// Loads the document's lines and instalments, then writes the client line first. For an invoice or
// credit note it follows with the deposits, product lines, shipping, discount and VAT. For a
// deposit document it follows with the deposit lines and the VAT.
GroupeEcritures Constructeur::vente(TFacture &f)
{
    const RDataFacture &d = f.Data;
    f.CalculerTotal(false); // the stored totals
    // The TTC is taken before the lines are loaded and again after recomputing, and D is the
    // difference. Example: stored 120.00 and recomputed 119.99 give D = 0.01. Only the deposit
    // branch uses D.
    const Currency ttcStocke = f.Data.TotalTTC;
    f.RecupererLignesFacture();
    f.RecupererEcheances();
    f.CalculerTotal(false);
    const Currency D = ttcStocke - d.TotalTTC;

    GroupeEcritures g;
    g.idSource = d.Id;
    g.Piece = d.Numero;
    g.Date = d.DateEmission;
    auto &lignes = g.Ecritures;

    // The client's own account serves as auxiliary, and without one the company's client account
    // stands in. Only a known client with an empty account is noted, not a document without a
    // client.
    const RDataClient *c = client(d.REF_Client);
    const QString nomClient = c && !c->Nom.isEmpty() ? c->Nom : d.Nom;
    QString compteClient = c ? c->CompteComptable : QString();
    if (c && compteClient.isEmpty())
        noter(QStringLiteral("Compte Comptable vide pour le client ") + nomClient);
    if (compteClient.isEmpty())
        compteClient = e.PosteComptableClient;
    const QString complet = d.Numero + QStringLiteral(" - ") + nomClient;
    const QString libelleClient = (d.CodeClient.isEmpty() ? QString() : d.CodeClient + QStringLiteral(" - ")) + d.Nom;
    const QString refClient = d.CodeClient.isEmpty() ? QStringLiteral("CLIENT") : d.CodeClient;
    // Every line of the document gets the client name, the "number - name" text, and the client
    // name as auxiliary name (kept only where an auxiliary account is set).
    auto ajouter = [&](qint64 id, const QString &reference, const QString &codeTVA, Currency signe, const QString &compte,
                       const QString &libelle, const QString &auxiliaire = QString()) {
        lignes.push_back(ecriture(id, g, reference, codeTVA, signe, nomClient, complet, auxiliaire, compte, libelle, nomClient));
    };

    auto libelleLigne = [](const TLigneFacture &l) {
        return (l.Data.CodeArticle.isEmpty() ? QString() : l.Data.CodeArticle + QStringLiteral(" - ")) + l.Data.Libelle;
    };
    const std::vector<RDataTVA> detail = f.RecupererDetailTVA();

    if (d.TypeFacture == TypeFactureNormale || d.TypeFacture == TypeAvoir) {
        // The client line goes on the company's client account, with the client's account as
        // auxiliary. NetAPayer is negated, so a positive amount to pay becomes a debit.
        ajouter(d.Id, refClient, {}, -d.NetAPayer, e.PosteComptableClient, libelleClient, compteClient);
        for (const auto &a : f.EcheancesAcomptes) {
            // Each deposit defaults to the reference of the line before it (the client line for
            // the first) and to the instalment amount. When its deposit invoice is found, among
            // those loaded or read and kept alive in `lue`, that invoice's number and TotalHT
            // replace them. The deposit is a debit on the deposit account.
            QString reference = lignes.back().Reference;
            QString libelle = QStringLiteral("Acompte");
            Currency x = a->Data.Montant;
            const TFacture *fa = nullptr;
            std::unique_ptr<TFacture> lue;
            if (a->Data.REF_FactureAcompte != 0) {
                for (const auto &p : f.FactureAcomptes)
                    if (p->Data.Id == a->Data.REF_FactureAcompte)
                        fa = p.get();
                if (!fa && (lue = RecupererFacture(a->Data.REF_FactureAcompte)))
                    fa = lue.get();
            }
            if (fa) {
                reference = fa->Data.Numero;
                libelle = QStringLiteral("Acompte - ") + fa->Data.Numero;
                x = fa->Data.TotalHT;
            }
            ajouter(0, reference, {}, -x, e.PosteComptableAcompte, libelle);
        }
        // A credit note with a negative deposit and an origin invoice credits back each deposit
        // invoice of that origin, at its TotalHT.
        if (d.TypeFacture == TypeAvoir && f.CalculerAcompte() < Currency() && d.REF_FactureOrigine != 0) {
            if (auto origine = RecupererFacture(d.REF_FactureOrigine)) {
                origine->RecupererEcheances();
                for (const auto &fa : origine->FactureAcomptes)
                    ajouter(0, fa->Data.Numero, {}, fa->Data.TotalHT, e.PosteComptableAcompte,
                            QStringLiteral("Acompte - ") + fa->Data.Numero);
            }
        }
        for (const auto &l : f.LignesFacture) {
            const auto &ld = l->Data;
            // Only article and free lines with a non-zero price make entries.
            if ((ld.TypeLigne != LigneArticle && ld.TypeLigne != LigneLibre) || ld.PrixHT.isZero())
                continue;
            // The eco-tax is per unit and includes VAT.
            const Currency eco = ld.EcoTaxe.isZero() ? Currency()
                                                     : centimes(ld.EcoTaxe * (static_cast<long double>(ld.Quantite)
                                                                              / (1 + static_cast<long double>(ld.TauxTVA) / 100)));
            // The account is the default sales account, replaced by the article's own when it has
            // one. The VAT suffix is appended only to a non-empty account. An empty account is
            // noted, but the line is still written, so EcrituresSansCompte refuses the export
            // later.
            QString compte = m_compteVente;
            QString libelle = libelleLigne(*l);
            QString reference = QStringLiteral("ARTICLE");
            qint64 id = 0;
            if (const RDataArticle *art = article(*l)) {
                id = art->Id;
                if (!art->CompteComptable.isEmpty())
                    compte = art->CompteComptable;
                libelle = art->CodeArticle + QStringLiteral(" - ") + art->Libelle;
                reference = art->CodeArticle;
            }
            if (compte.isEmpty())
                noter(QStringLiteral("Compte Comptable vide pour l'article ") + libelle);
            else if (e.OptionTVASuffixeArticle)
                if (const TTVA *t = TVAParId(ld.REF_TVA))
                    compte += t->Data.SuffixeArticle;
            // The eco-tax share is taken out of the sales line and credited on its own account.
            // EcoTaxe 1.20, Quantite 5 and TauxTVA 20 give 1.20 × 5 / 1.2 = 5.00, so a PrixHT of
            // 50.00 makes a 45.00 sales line and a 5.00 eco-tax line.
            ajouter(id, reference, {}, centimes(ld.PrixHT) - eco, compte, libelle);
            if (!eco.isZero())
                ajouter(id, reference, {}, eco, e.PosteComptableEcoTaxe, e.LibellePosteComptableEcoTaxe);
        }
        // Shipping is credited, and the discount, negated, is debited.
        if (!d.FraisPort.isZero())
            ajouter(0, QStringLiteral("FDP"), {}, d.FraisPort, e.PosteComptableFraisPort, e.LibellePosteComptableFraisPort);
        if (!d.RemiseMontant.isZero())
            ajouter(0, QStringLiteral("REMISE"), {}, -d.RemiseMontant, e.PosteComptableRemise, e.LibellePosteComptableRemise);
        // One credited line is written per VAT rate with an amount. Its account label is then
        // replaced by the collected-VAT text instead of the one libelleCompte found.
        for (const RDataTVA &t : detail) {
            if (t.Montant.isZero())
                continue;
            const QString taux = TauxEcriture(t.Taux);
            ajouter(0, QStringLiteral("TVA ") + taux, t.Code, t.Montant, t.PosteComptable,
                    QStringLiteral("TVA ") + t.Code + QStringLiteral(" - ") + taux);
            lignes.back().LibelleCompte = QStringLiteral("TVA collectée ") + t.Code;
        }
    } else {
        // For deposit documents, the client line is debited with TotalTTC + D, which equals the
        // stored TTC. D then goes into one later line so the group still balances against that
        // figure.
        ajouter(d.Id, refClient, {}, -(d.TotalTTC + D), e.PosteComptableClient, libelleClient, compteClient);
        const QString refAcompte = QStringLiteral("ACOMPTE ")
                                   + (c ? c->CodeClient + QStringLiteral(" - ") + c->Nom : d.Nom);
        bool dPris = false;
        // A negative D is added to the first product line only, and a positive D to the first VAT
        // line only. Stored 120.00 and recomputed 120.01 give D = -0.01: the client is debited
        // 120.00 and the first deposit line is lowered by 0.01. Stored 120.01 and recomputed
        // 120.00 make the first VAT line gain 0.01.
        for (const auto &l : f.LignesFacture) {
            const auto &ld = l->Data;
            if ((ld.TypeLigne != LigneArticle && ld.TypeLigne != LigneLibre) || ld.PrixHT.isZero())
                continue;
            Currency x = ld.PrixHT;
            if (!dPris && D < Currency())
                x += D;
            dPris = true;
            // An empty deposit account is noted for each line text, and the line is still written.
            if (e.PosteComptableAcompte.isEmpty())
                noter(QStringLiteral("Compte Comptable vide pour l'article  ") + libelleLigne(*l));
            ajouter(0, refAcompte, {}, x, e.PosteComptableAcompte, libelleLigne(*l));
        }
        bool premier = true;
        for (const RDataTVA &t : detail) {
            if (t.Montant.isZero())
                continue;
            Currency x = t.Montant;
            if (premier && D > Currency())
                x += D;
            premier = false;
            ajouter(0, QStringLiteral("TVA"), {}, x, t.PosteComptable, QStringLiteral("TVA à ") + TauxEcriture(t.Taux));
            lignes.back().LibelleCompte = QStringLiteral("TVA collectée ") + t.Code;
        }
    }
    // Any gap still left becomes the 471000 line, which Desequilibre reports later.
    EquilibrerEcritures(g);
    return g;
}

// Fills g for one settled instalment. Returns false for a kind outside the four handled, or when
// the payment mode cannot be found (which is noted); the caller then drops g.
bool Constructeur::reglement(const TEcheance &ech, GroupeEcritures &g)
{
    const RDataEcheance &d = ech.Data;
    g.idSource = d.Id;
    g.reglement = true;
    g.Piece = d.NumeroFacture;
    g.Date = d.DateReglement;
    const QString reference = QString::number(d.Id);
    const QString base = d.NumeroFacture + QStringLiteral(" - ") + d.ClientNom;
    QString suffixe;
    // A settlement on a slip gets the slip number in its labels. TypeRemise 2 gives " - Prélv:",
    // any other value " - Rem:", and no row found leaves no suffix.
    if (d.REF_Bordereau != 0) {
        QSqlQuery q = DataMod().OuvrirRequete(
            ClauseSQL(QStringLiteral("Select Numero, TypeRemise from BORDEREAU where Id = ?"), {d.REF_Bordereau}));
        if (q.next())
            suffixe = (q.value(1).toInt() == 2 ? QStringLiteral(" - Prélv:") : QStringLiteral(" - Rem:")) + q.value(0).toString();
    }
    const RDataClient *c = client(d.REF_Client);
    const QString nomClient = c && !c->Nom.isEmpty() ? c->Nom : d.ClientNom;
    QString compteClient = c ? c->CompteComptable : QString();
    if (compteClient.isEmpty())
        compteClient = e.PosteComptableClient;
    const TModeReglement *mode = RecupererModeReglement(d.REF_ModeReglement);
    auto sansMode = [&] {
        noter(QStringLiteral("Aucun mode de règlement trouvé pour le règlement du ") + DateTexte(d.DateReglement)
              + QStringLiteral(" de la pièce ") + d.NumeroFacture);
        return false;
    };
    // Called only after mode was found. An empty mode account is noted and returned, so the line
    // is written without an account and the export refuses it later.
    auto compteMode = [&] {
        if (mode->Data.PosteComptable.isEmpty())
            noter(QStringLiteral("Compte Comptable vide pour le mode de règlement  ") + mode->Data.Libelle);
        return mode->Data.PosteComptable;
    };
    auto &l = g.Ecritures;
    switch (d.TypeEcheance) {
    case EcheanceAcompte:
    case EcheanceNormale:
        if (!mode)
            return sansMode();
        // For normal and deposit settlements, the client account (with the client's own as
        // auxiliary) is credited with the amount, and the mode's account is debited.
        l.push_back(ecriture(d.Id, g, reference, {}, d.Montant, nomClient, base, compteClient, e.PosteComptableClient,
                             d.ClientNom + suffixe, nomClient));
        l.push_back(ecriture(d.Id, g, reference, {}, -d.Montant, nomClient, base + suffixe, {}, compteMode(), d.ClientNom + suffixe));
        break;
    case EcheanceEcart:
        // The difference of a multiple settlement (received minus ticked) belongs to no
        // invoice: the bank saw it, so it is booked against the mode's account.
        if (d.ReglementMultiple != 0 && d.REF_Facture == 0) {
            if (!mode)
                return sansMode();
            // The mode's account takes the opposite side from the gap account. A positive amount
            // goes credited to the income account, and a negative one goes debited to the charge
            // account.
            l.push_back(ecriture(d.Id, g, reference, {}, -d.Montant, {}, base, {}, compteMode(), d.ClientNom));
            l.push_back(ecriture(d.Id, g, reference, {}, d.Montant, {}, base, {},
                                 d.Montant > Currency() ? e.PosteComptableEcartProduit : e.PosteComptableEcartCharge, d.ClientNom));
            break;
        }
        [[fallthrough]];
    case EcheanceLitige: {
        l.push_back(ecriture(d.Id, g, reference, {}, d.Montant, {}, base, compteClient, e.PosteComptableClient, d.ClientNom,
                             nomClient));
        // The counterpart is the negated amount on the dispute account for a dispute. Otherwise a
        // positive gap goes on the charge account (a debit) and a negative one on the income
        // account (a credit). In both gap branches, the charge account is therefore debited and
        // the income account credited.
        const QString compte = d.TypeEcheance == EcheanceLitige ? e.PosteComptableLitige
                               : d.Montant > Currency()         ? e.PosteComptableEcartCharge
                                                                : e.PosteComptableEcartProduit;
        l.push_back(ecriture(d.Id, g, reference, {}, -d.Montant, {}, {}, {}, compte, d.ClientNom));
        break;
    }
    default:
        return false;
    }
    EquilibrerEcritures(g);
    return true;
}

} // namespace

// Reads only the last line, which is where EquilibrerEcritures appends its 471000 line with
// reference "Erreur".
bool GroupeEcritures::Desequilibre() const
{
    return !Ecritures.empty() && Ecritures.back().NoCompte == QLatin1String("471000")
           && Ecritures.back().Reference == QLatin1String("Erreur");
}

QString TauxEcriture(double taux)
{
    QString t = QString::number(taux, 'f', 6);
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
        t.chop(1);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Documents of other types are skipped. The documents are changed in place, since vente loads
// their lines and instalments and recomputes their totals.
ArrayArrayEcriture EcrituresVentes(ArrayFacture &documents, Anomalies *anomalies)
{
    Constructeur c(anomalies);
    ArrayArrayEcriture groupes;
    for (auto &f : documents) {
        const int type = f->Data.TypeFacture;
        if (type != TypeFactureNormale && type != TypeFactureAcompte && type != TypeAvoir && type != TypeAvoirAcompte)
            continue;
        groupes.push_back(c.vente(*f));
    }
    return groupes;
}

// Unsettled instalments, and those reglement refuses, give no group.
ArrayArrayEcriture EcrituresReglements(const ArrayEcheance &echeances, Anomalies *anomalies)
{
    Constructeur c(anomalies);
    ArrayArrayEcriture groupes;
    for (const auto &e : echeances) {
        if (!e->Data.EcheanceReglee)
            continue;
        GroupeEcritures g;
        if (c.reglement(*e, g))
            groupes.push_back(std::move(g));
    }
    return groupes;
}

void EquilibrerEcritures(GroupeEcritures &groupe)
{
    Currency b;
    for (const auto &l : groupe.Ecritures)
        b += l.Debit ? l.Montant : -l.Montant;
    if (b.isZero())
        return;
    StructLigneExport l;
    l.Date = groupe.Date;
    l.Piece = groupe.Piece;
    l.Journal = groupe.Ecritures.empty() ? QString() : groupe.Ecritures.front().Journal;
    l.Reglement = groupe.reglement;
    l.NoCompte = QStringLiteral("471000");
    l.Libelle = QStringLiteral("Equilibrage");
    l.Reference = QStringLiteral("Erreur");
    l.LibelleCompteComplet = QStringLiteral("Erreur");
    l.LibelleCompte = QStringLiteral("Compte d'attente");
    l.Debit = b < Currency();
    l.Montant = l.Debit ? -b : b;
    groupe.Ecritures.push_back(l);
}

// Within each group, the first entry of an account absorbs every later entry of that account by
// summing signed amounts: a 100.00 credit and a 30.00 debit give a 70.00 credit. A zero sum keeps
// the first entry's side. Differing pieces or references are cleared, and a differing label
// becomes the account's label. Other fields keep the first entry's values.
void RegrouperEcritures(ArrayArrayEcriture &groupes)
{
    for (auto &g : groupes) {
        auto &e = g.Ecritures;
        std::vector<bool> pris(e.size(), false);
        for (size_t j = 0; j < e.size(); ++j) {
            if (pris[j])
                continue;
            for (size_t k = j + 1; k < e.size(); ++k) {
                if (pris[k] || e[k].NoCompte != e[j].NoCompte)
                    continue;
                const Currency somme = e[j].Signe() + e[k].Signe();
                e[j].Debit = somme < Currency() || (somme.isZero() && e[j].Debit);
                e[j].Montant = somme < Currency() ? -somme : somme;
                if (e[j].Piece != e[k].Piece)
                    e[j].Piece.clear();
                if (e[j].Reference != e[k].Reference)
                    e[j].Reference.clear();
                if (e[j].Libelle != e[k].Libelle) {
                    const TPosteComptable *p = PosteComptableParCompte(e[j].NoCompte);
                    e[j].Libelle = p ? p->Data.Libelle : e[j].LibelleCompte;
                }
                pris[k] = true;
            }
        }
        // Absorbed entries and every entry left at zero are dropped, and the remaining entries
        // keep their order.
        ArrayEcriture restantes;
        for (size_t j = 0; j < e.size(); ++j)
            if (!pris[j] && !e[j].Montant.isZero())
                restantes.push_back(std::move(e[j]));
        e = std::move(restantes);
    }
}

// Zero-amount entries are ignored. A blank account, or the no-default-account text, counts as
// missing.
QStringList EcrituresSansCompte(const ArrayArrayEcriture &groupes)
{
    QStringList t;
    for (const auto &g : groupes)
        for (const auto &l : g.Ecritures)
            if (!l.Montant.isZero() && (l.NoCompte.trimmed().isEmpty() || l.NoCompte == AucunCompteDefaut))
                t << QStringLiteral("Pièce %1 : %2").arg(g.Piece, l.Libelle);
    return t;
}
