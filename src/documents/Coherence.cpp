// The dossier checked against itself: what a document stores against what the program
// computes of it, the schedules against the amounts they stand for, the links between
// documents and instalments, and the numbering of each family.

#include "documents/Coherence.h"

#include "common/Nombres.h"
#include "company/Numerotation.h"
#include "documents/Facture.h"
#include "storage/DataMod.h"

#include <QSqlQuery>

namespace {

QString nom(const TFacture &f)
{
    // A document without a number shows "(sans numéro)" after its label.
    return f.recupererLibelle(false, false, true) + QChar(' ') + (f.Data.Numero.isEmpty() ? QStringLiteral("(sans numéro)") : f.Data.Numero);
}

QString montant(Currency m)
{
    return MontantTexte(m);
}

int etatLu(int etat)
{
    // Stored states 16 and 32 are compared as EtatRegle, so those values are not reported against
    // a computed EtatRegle.
    return etat == 16 || etat == 32 ? EtatRegle : etat;
}

void controlerDocument(TFacture &f, const std::map<qint64, TFacture *> &parId, QStringList &constats)
{
    // The stored data is copied first because CalculerTotal rewrites f.Data: stocke is what was on
    // file, calcule what the program computes from the reloaded lines and schedules. The document
    // keeps the computed values afterwards.
    const RDataFacture stocke = f.Data;
    f.RecupererLignesFacture();
    f.RecupererEcheances();
    f.CalculerTotal(true);
    const RDataFacture &calcule = f.Data;
    const QString qui = nom(f) + QStringLiteral(" : ");
    const int type = stocke.TypeFacture;

    if (stocke.TotalHT != calcule.TotalHT || stocke.TotalTVA != calcule.TotalTVA)
        constats << qui + QStringLiteral("les totaux enregistrés (%1 HT, %2 TVA) ne sont pas ceux que donnent ses lignes (%3 HT, %4 TVA).")
                              .arg(montant(stocke.TotalHT), montant(stocke.TotalTVA), montant(calcule.TotalHT), montant(calcule.TotalTVA));
    // Quotes are not checked for balance or state.
    if (type != TypeDevis) {
        if (stocke.ResteAPayer != calcule.ResteAPayer)
            constats << qui + QStringLiteral("le reste à payer enregistré est %1 alors que ses règlements laissent %2.")
                                  .arg(montant(stocke.ResteAPayer), montant(calcule.ResteAPayer));
        if (etatLu(stocke.Etat) != calcule.Etat)
            constats << qui + QStringLiteral("l'état enregistré est %1 alors que ses règlements donnent %2.").arg(stocke.Etat).arg(calcule.Etat);
    }

    // A deposit invoice's normal schedule must add up to its TTC total; any other type's initial
    // schedule must add up to its net to pay.
    if (type == TypeFactureAcompte) {
        if (SommeMontants(f.EcheancesNormales) != calcule.TotalTTC)
            constats << qui + QStringLiteral("son échéance fait %1 pour un total de %2.").arg(montant(SommeMontants(f.EcheancesNormales)), montant(calcule.TotalTTC));
    } else {
        if (SommeMontants(f.EcheancesInitiales) != calcule.NetAPayer)
            constats << qui + QStringLiteral("l'échéancier de départ fait %1 pour un net à payer de %2.")
                                  .arg(montant(SommeMontants(f.EcheancesInitiales)), montant(calcule.NetAPayer));
        // Due instalments are compared only for normal invoices and credit notes out of draft, the
        // error instalment counted with the normal ones.
        const bool dues = (type == TypeFactureNormale || type == TypeAvoir || type == TypeAvoirAcompte) && stocke.Etat != EtatBrouillon;
        if (dues) {
            const Currency total = SommeMontants(f.EcheancesNormales) + (f.EcheanceErreur ? f.EcheanceErreur->Data.Montant : Currency());
            if (total != calcule.NetAPayer)
                constats << qui + QStringLiteral("les échéances dues font %1 pour un net à payer de %2.").arg(montant(total), montant(calcule.NetAPayer));
        }
        // Only documents that have deposit instalments are compared with the deposit asked.
        if (!f.EcheancesAcomptes.empty() && SommeMontants(f.EcheancesAcomptes) != f.CalculerAcompte())
            constats << qui + QStringLiteral("les acomptes font %1 pour un acompte demandé de %2.")
                                  .arg(montant(SommeMontants(f.EcheancesAcomptes)), montant(f.CalculerAcompte()));
    }

    if (type == TypeAvoir || type == TypeAvoirAcompte) {
        // The origin is looked up among every document loaded, whatever its order.
        const auto it = parId.find(stocke.REF_FactureOrigine);
        if (stocke.REF_FactureOrigine == 0) {
            constats << qui + QStringLiteral("il ne porte sur aucun document.");
        } else if (it == parId.end()) {
            constats << qui + QStringLiteral("le document qu'il crédite n'existe plus.");
        } else {
            const TFacture &origine = *it->second;
            // A credit note must credit a normal invoice, a deposit credit note a deposit invoice.
            const int attendu = type == TypeAvoir ? TypeFactureNormale : TypeFactureAcompte;
            if (origine.Data.TypeFacture != attendu)
                constats << qui + QStringLiteral("il crédite %1, qui n'est pas du type attendu.").arg(nom(origine));
            const QString prefixe = QStringLiteral("Avoir sur la facture n° ");
            // Only a reference starting with the prefix is compared: "Avoir sur la facture n°
            // F12." gives "F12", compared with the origin's number.
            if (stocke.Reference.startsWith(prefixe)) {
                QString nomme = stocke.Reference.mid(prefixe.size());
                if (nomme.endsWith(QChar('.')))
                    nomme.chop(1);
                if (nomme != origine.Data.Numero)
                    constats << qui + QStringLiteral("son texte nomme la facture %1 alors qu'il crédite %2.").arg(nomme, nom(origine));
            }
        }
    }
}

QStringList lignes(const QString &sql)
{
    QStringList t;
    // Each row's first column is returned as text.
    QSqlQuery q = DataMod().OuvrirRequete(ClauseSQL(sql));
    while (q.next())
        t << q.value(0).toString();
    return t;
}

// A counter whose digits are all nines would wrap round (with its warning): not asked.
bool peutCompter(const QString &numero)
{
    // Trailing non-digits are skipped, then the last run of digits is read from the right: "F0099"
    // meets a 0 and gives true, "F999" is all nines and gives false, "ABC" has no digits and gives
    // true.
    int i = static_cast<int>(numero.size());
    while (i > 0 && !numero[i - 1].isDigit())
        --i;
    bool chiffre = false;
    for (; i > 0 && numero[i - 1].isDigit(); --i) {
        chiffre = true;
        if (numero[i - 1] != QChar('9'))
            return true;
    }
    return !chiffre;
}

} // namespace

QStringList ControlerCoherenceDossier()
{
    QStringList constats;
    // The map by Id is built before any check so that each credit note can find its origin.
    ArrayFacture documents = ChargerFactures(ClauseSQL("select * from FACTURE order by Id"));
    std::map<qint64, TFacture *> parId;
    for (auto &f : documents)
        parId[f->Data.Id] = f.get();
    for (auto &f : documents)
        controlerDocument(*f, parId, constats);

    // Instalments that no document holds any more.
    for (const char *colonne : {"REF_Facture", "REF_Devis", "REF_FactureAcompte"})
        for (const QString &t : lignes(QStringLiteral("select NumeroFacture || ' (échéance ' || Id || ')' from ECHEANCE e where e.%1 <> 0 "
                                                      "and not exists (select 1 from FACTURE f where f.Id = e.%1) order by Id")
                                           .arg(QLatin1String(colonne))))
            constats << QStringLiteral("Echéance de %1 : le document auquel elle se rattache n'existe plus.").arg(t);
    // Instalments whose three references are all zero belong to no document.
    for (const QString &t : lignes(QStringLiteral("select NumeroFacture || ' (échéance ' || Id || ')' from ECHEANCE "
                                                  "where REF_Facture = 0 and REF_Devis = 0 and REF_FactureAcompte = 0 order by Id")))
        constats << QStringLiteral("Echéance de %1 : elle n'appartient à aucun document.").arg(t);

    // Lines that no document holds any more.
    for (const QString &t : lignes(QStringLiteral("select Id || ' (document ' || REF_Facture || ')' from LIGNE_FACTURE l "
                                                  "where not exists (select 1 from FACTURE f where f.Id = l.REF_Facture) order by Id")))
        constats << QStringLiteral("Ligne %1 : le document auquel elle se rattache n'existe plus.").arg(t);

    // One number, one document, in each family; the next number of each counter is free.
    const std::pair<const char *, const char *> familles[] = {{"1", "devis"}, {"2, 4", "facture"}, {"8, 16", "avoir"}};
    // The types of a family are searched together, so one number shared across two types of the
    // same family is reported.
    for (const auto &[types, mot] : familles)
        for (const QString &numero : lignes(QStringLiteral("select Numero from FACTURE where TypeFacture in (%1) and Numero <> '' "
                                                           "group by Numero having count(*) > 1 order by Numero")
                                                .arg(QLatin1String(types))))
            constats << QStringLiteral("Le numéro de %1 %2 est porté par plusieurs documents.").arg(QLatin1String(mot), numero);
    for (const int type : {int(TypeDevis), int(TypeFactureNormale), int(TypeAvoir), int(TypeBrouillon)}) {
        // The next number is asked only when the counter cannot wrap round.
        if (!peutCompter(DernierNumero(type)))
            continue;
        const QString prochain = ProchainNumero(type);
        // A throwaway document carrying the next number is run through VerifierNumero; a draft
        // counter is checked as a normal invoice.
        TFacture sonde;
        sonde.Data.Id = -1;
        sonde.Data.TypeFacture = type == TypeBrouillon ? int(TypeFactureNormale) : type;
        sonde.Data.Numero = prochain;
        if (!sonde.VerifierNumero(false))
            constats << QStringLiteral("Le prochain numéro du compteur, %1, est déjà porté par un document.").arg(prochain);
    }
    return constats;
}
