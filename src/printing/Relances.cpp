/*
 * Builds reminder letters for overdue instalments. ChargerRelances groups consecutive instalments
 * by client and sets each group's ticks, highest level and proposed choice. PreparerLettreRelance
 * turns a client and its ticked instalments into the letter's texts and table. GenererRelancePDF
 * hands that letter to the renderer that DefinirRenduRelance installed in one shared static, and
 * can write the bytes to a file. EditerRelances and ApercuRelances walk the groups; only
 * EditerRelances saves a new reminder date and level, and only after a letter was made.
 */
#include "printing/Relances.h"

#include "common/Chemins.h"
#include "common/Horloge.h"
#include "common/Nombres.h"
#include "company/Entreprise.h"
#include "documents/Facture.h"
#include "printing/Variables.h"

#include <QDir>

namespace {

// A function-local static created on first use and empty until a renderer is installed; every
// letter reads it, so swapping it affects all later calls.
RenduRelance &renduInstalle()
{
    static RenduRelance rendu;
    return rendu;
}

// The client a letter goes to when the instalment has none: the document's addressee.
TClient clientDuDocument(const TEcheance &e)
{
    // Starts from the name the instalment carries; only when the invoice reference is set and the
    // invoice can be read do its name, address and VAT number replace it.
    TClient c;
    c.Data.Nom = e.Data.ClientNom;
    if (e.Data.REF_Facture != 0)
        if (const auto f = RecupererFacture(e.Data.REF_Facture)) {
            c.Data.Nom = f->Data.Nom;
            c.Data.Adresse1 = f->Data.Adresse1;
            c.Data.Adresse2 = f->Data.Adresse2;
            c.Data.CodePostal = f->Data.CodePostal;
            c.Data.Ville = f->Data.Ville;
            c.Data.NumeroTVA = f->Data.NumeroTVA;
        }
    return c;
}

void terminerGroupe(GroupeRelance &g)
{
    // Every instalment starts ticked, one flag per instalment. niveauMax starts at the struct's 0
    // and keeps the highest stored level, for example levels 1 and 3 give 3. derniereRelance keeps
    // the latest date, compared by days().
    g.cochees.assign(g.echeances.size(), true);
    for (const auto &e : g.echeances) {
        g.niveauMax = qMax(g.niveauMax, e->Data.NiveauRelance);
        if (e->Data.DateRelance.days() > g.derniereRelance.days())
            g.derniereRelance = e->Data.DateRelance;
    }
    g.choixNiveau = ChoixNiveauPropose(g.niveauMax);
}

} // namespace

QStringList NiveauxRelance()
{
    return {QStringLiteral("Relevé (N 0)"), QStringLiteral("Niveau 1"), QStringLiteral("Niveau 2"), QStringLiteral("Niveau 3")};
}

int ChoixNiveauPropose(int niveauMax)
{
    // Choice i means stored level i + 1, so clamping the highest stored level proposes the next
    // level. Max 0 or 1 gives choice 1 (stored 2), max 2 gives choice 2, and max 3 or 4 gives
    // choice 3. Choice 0, the statement, is never proposed.
    return qBound(1, niveauMax, 3);
}

QString ObjetRelance(int niveau)
{
    switch (niveau) {
    case 1: return QStringLiteral("Objet : Relevé de factures");
    case 2: return QStringLiteral("Objet : 1ère Relance facture impayée");
    case 3: return QStringLiteral("Objet : 2ème Relance facture impayée");
    case 4: return QStringLiteral("Objet : 3ème Relance facture impayée");
    default: return {};
    }
}

void MentionsRelance(int niveau, QString &haute, QString &basse)
{
    const RDataParamEntreprise &e = Entreprise().Data;
    switch (niveau) {
    case 1: haute = e.MentionHauteRelance0; basse = e.MentionBasseRelance0; return;
    case 2: haute = e.MentionHauteRelance1; basse = e.MentionBasseRelance1; return;
    case 3: haute = e.MentionHauteRelance2; basse = e.MentionBasseRelance2; return;
    case 4: haute = e.MentionHauteRelance3; basse = e.MentionBasseRelance3; return;
    default: haute = e.MentionHauteFacture; basse.clear(); return;
    }
}

QString DerniereRelanceTexte(TDateTime date, int niveau)
{
    if (date.days() <= 0)
        return QStringLiteral("Aucune relance");
    // The stored level minus one matches the choice labels: stored level 3 shows "(N 2)".
    return DateTexte(date) + QStringLiteral(" (N ") + QString::number(niveau - 1) + QChar(')');
}

QString MessageRelances(int n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" relance a été éditée") : QStringLiteral(" relances ont été éditées"));
}

Currency GroupeRelance::Total() const
{
    return SommeMontants(echeances);
}

QString GroupeRelance::Nom() const
{
    if (sansClient && client.Data.Nom.isEmpty())
        return QStringLiteral("-Inconnu-");
    return client.Data.Nom;
}

std::vector<const TEcheance *> GroupeRelance::EcheancesCochees() const
{
    std::vector<const TEcheance *> liste;
    for (size_t i = 0; i < echeances.size(); ++i)
        if (i < cochees.size() && cochees[i])
            liste.push_back(echeances[i].get());
    return liste;
}

std::vector<GroupeRelance> ChargerRelances(TDateTime dateLimite)
{
    std::vector<GroupeRelance> groupes;
    // A new instalment joins only the last group, and only when both share the same non-zero
    // client id. This means grouping relies on the query returning one client's instalments
    // together. A client met again later gets a second group.
    for (auto &e : RecupererEcheanceParType(-36, TDateTime(), dateLimite, true, false)) {
        const qint64 idClient = e->Data.REF_Client;
        if (idClient != 0 && !groupes.empty() && !groupes.back().sansClient && groupes.back().client.Data.Id == idClient) {
            groupes.back().echeances.push_back(std::move(e));
            continue;
        }
        GroupeRelance g;
        if (idClient != 0)
            if (auto c = RecupererClient(idClient))
                g.client = std::move(*c);
        // Covers both a zero id and a client that could not be read. Such a group holds just this
        // instalment, because a sansClient group never takes another.
        if (g.client.Data.Id == 0) {
            g.sansClient = true;
            g.client = clientDuDocument(*e);
        }
        g.echeances.push_back(std::move(e));
        groupes.push_back(std::move(g));
    }
    for (GroupeRelance &g : groupes)
        terminerGroupe(g);
    return groupes;
}

LettreRelance PreparerLettreRelance(const TClient &client, const std::vector<const TEcheance *> &echeances, int niveau)
{
    LettreRelance l;
    const QString jour = DateTexte(AujourdhuiTDateTime());
    const QString ville = Entreprise().Data.Ville;
    l.ligneDate = ville.isEmpty() ? QStringLiteral("Le ") + jour : QStringLiteral("A ") + ville + QStringLiteral(", le ") + jour;
    l.objet = ObjetRelance(niveau);
    QString haute, basse;
    MentionsRelance(niveau, haute, basse);
    l.texteHaut = RemplacerVariableTexte(haute, nullptr, &client);
    l.texteBas = RemplacerVariableTexte(basse, nullptr, &client);
    l.entetes = {QStringLiteral("Date facture"), QStringLiteral("N° facture"), QStringLiteral("Echéance"), QStringLiteral("Montant dû")};
    l.largeurs = {100, 200, 100, 100};
    for (const TEcheance *e : echeances) {
        QString numero = e->Data.NumeroFacture;
        // An instalment with no invoice reference is tagged as a quote, and a negative amount as a
        // credit note. The total adds every amount, so credit notes lower it.
        if (e->Data.REF_Facture == 0)
            numero += QStringLiteral(" (devis)");
        else if (e->Data.Montant < Currency())
            numero += QStringLiteral(" (avoir)");
        l.lignes << QStringList{DateTexte(e->Data.DateFacture), numero, DateTexte(e->Data.DateEcheance), MontantTexte(e->Data.Montant)};
        l.total += e->Data.Montant;
    }
    l.libelleTotal = QStringLiteral("Total restant dû ");
    return l;
}

RenduRelance DefinirRenduRelance(RenduRelance rendu)
{
    // Moves the current renderer out before installing the new one and returns the old one so a
    // caller can restore it; an empty function uninstalls.
    RenduRelance precedent = std::move(renduInstalle());
    renduInstalle() = std::move(rendu);
    return precedent;
}

bool RenduRelanceInstalle()
{
    return static_cast<bool>(renduInstalle());
}

QByteArray GenererRelancePDF(const TModele *Modele, const TClient &Client, const std::vector<const TEcheance *> &Echeances,
                             const QString &NomFichier, int Niveau, QString *erreur)
{
    const auto echouer = [&](const QString &raison) {
        if (erreur)
            *erreur = raison;
        return QByteArray();
    };
    if (!renduInstalle())
        return echouer(QStringLiteral("La mise en page des lettres de relance n'est pas disponible dans cette version."));
    const QByteArray pdf = renduInstalle()(Modele, Client, PreparerLettreRelance(Client, Echeances, Niveau));
    if (pdf.isEmpty())
        return echouer(QStringLiteral("La lettre de relance de « %1 » n'a pas pu être mise en page.").arg(Client.Data.Nom));
    QString raison;
    if (!NomFichier.isEmpty() && !EcrireFichier(NomFichier, pdf, &raison))
        return echouer(QStringLiteral("Impossible d'écrire le fichier « %1 » : %2").arg(NormaliserSeparateurs(NomFichier), raison));
    return pdf;
}

QString NomFichierRelance(const GroupeRelance &groupe)
{
    // Without a client, the name comes from the first instalment's ClientNom, not from the rebuilt
    // client block. For example, code "C12" and name "Dupont" give
    // NettoyerNomFichier("C12-Dupont").
    const QString nom = groupe.sansClient
        ? (groupe.echeances.empty() ? QString() : groupe.echeances.front()->Data.ClientNom)
        : groupe.client.Data.CodeClient + QChar('-') + groupe.client.Data.Nom;
    return QStringLiteral("[Relance]") + NettoyerNomFichier(nom) + QStringLiteral(".pdf");
}

ResultatRelances EditerRelances(const std::vector<GroupeRelance> &groupes, const QString &dossier,
                                const std::function<bool(const QByteArray &, QString *)> &imprimer)
{
    ResultatRelances r;
    const TDateTime aujourdhui = AujourdhuiTDateTime();
    for (const GroupeRelance &g : groupes) {
        if (!g.coche)
            continue;
        const std::vector<const TEcheance *> echeances = g.EcheancesCochees();
        if (echeances.empty())
            continue;
        QString erreur;
        // With a printer no path is built, so GenererRelancePDF writes nothing and fichiers gets
        // no entry for this letter.
        const QString fichier = imprimer ? QString() : QDir(NormaliserSeparateurs(dossier)).filePath(NomFichierRelance(g));
        const QByteArray pdf = GenererRelancePDF(nullptr, g.client, echeances, fichier, g.Niveau(), &erreur);
        if (pdf.isEmpty() || (imprimer && !imprimer(pdf, &erreur))) {
            r.erreurs << erreur;
            continue;
        }
        // The new date and level are saved through copies. The group's own instalments keep their
        // old values, so the groups still show the levels they were loaded with.
        for (const TEcheance *e : echeances) {
            TEcheance copie;
            copie.Data = e->Data;
            copie.Data.DateRelance = aujourdhui;
            copie.Data.NiveauRelance = g.Niveau();
            copie.Sauvegarder();
        }
        ++r.lettres;
        if (!fichier.isEmpty())
            r.fichiers << fichier;
    }
    r.message = MessageRelances(r.lettres);
    return r;
}

QByteArray ApercuRelances(const std::vector<GroupeRelance> &groupes, QString *erreur)
{
    // Stops at the first ticked group that has a ticked instalment; errors from GenererRelancePDF
    // pass through to the caller.
    for (const GroupeRelance &g : groupes) {
        if (!g.coche)
            continue;
        const std::vector<const TEcheance *> echeances = g.EcheancesCochees();
        if (!echeances.empty())
            return GenererRelancePDF(nullptr, g.client, echeances, QString(), g.Niveau(), erreur);
    }
    if (erreur)
        *erreur = QStringLiteral("Veuillez sélectionner au moins un client à relancer.");
    return {};
}
