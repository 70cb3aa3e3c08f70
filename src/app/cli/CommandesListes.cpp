// The reference lists of a dossier: lists.
#include "app/cli/Cli.h"

#include "company/ListesReference.h"
#include "company/ParametresFacturX.h"
#include "storage/DataMod.h"
#include "storage/EnregistrementJson.h"

#include <QJsonArray>

namespace {

// Works for any list of unique_ptr records whose element has Data and a static Colonnes().
template<class T>
QJsonArray enJson(const std::vector<std::unique_ptr<T>> &liste)
{
    QJsonArray a;
    for (const auto &e : liste)
        a.append(EnregistrementEnJson(e->Data, T::Colonnes()));
    return a;
}

int cmdLists(const ContexteCli &ctx)
{
    // The command takes exactly one argument, the dossier.
    if (ctx.arguments.size() != 1)
        return ErreurUsage(QStringLiteral("usage : quillet-cli lists DOSSIER"));
    if (const int r = OuvrirDossierAJour(ctx.arguments[0]))
        return r;
    // All four lists and the rate categories are read into memory, and then the dossier is
    // disconnected. Everything below uses only memory.
    ChargerListeTVA();
    ChargerListeModeReglement();
    ChargerListePosteComptable();
    ChargerListeBanque();
    const QMap<qint64, CategorieTVA> categories = CategoriesTVA();
    DataMod().Deconnecter();

    if (ctx.json) {
        // Each rate with the e-invoicing category chosen for it, when one was.
        QJsonArray tva = enJson(ListeTVA());
        // Index i of the JSON array is index i of ListeTVA, since enJson built the array from that
        // list in order.
        for (qsizetype i = 0; i < tva.size(); ++i) {
            const auto c = categories.constFind(ListeTVA()[static_cast<size_t>(i)]->Data.Id);
            // A rate with no category keeps its plain record.
            if (c == categories.cend())
                continue;
            QJsonObject o = tva[i].toObject();
            o.insert(QStringLiteral("Categorie"), c->Categorie);
            o.insert(QStringLiteral("MotifExoneration"), c->Motif);
            o.insert(QStringLiteral("Vatex"), c->Vatex);
            tva[i] = o;
        }
        SortieJson({{QStringLiteral("TVA"), tva},
                    {QStringLiteral("ModeReglement"), enJson(ListeModeReglement())},
                    {QStringLiteral("PosteComptable"), enJson(ListePosteComptable())},
                    {QStringLiteral("Banque"), enJson(ListeBanque())}});
        return 0;
    }
    const auto marque = [](bool defaut) { return defaut ? QStringLiteral(" (défaut)") : QString(); };
    QString t = QStringLiteral("TVA\n");
    for (const auto &e : ListeTVA()) {
        // value() returns an empty CategorieTVA for a rate without one, and its empty Categorie
        // leaves the suffix out.
        const CategorieTVA c = categories.value(e->Data.Id);
        // A category with a reason and a code reads "  catégorie C « reason » V". An empty reason
        // or code simply drops its part.
        const QString categorie = c.Categorie.isEmpty() ? QString()
            : QStringLiteral("  catégorie %1%2%3").arg(c.Categorie, c.Motif.isEmpty() ? QString() : QStringLiteral(" « %1 »").arg(c.Motif),
                                                        c.Vatex.isEmpty() ? QString() : QStringLiteral(" %1").arg(c.Vatex));
        t += QStringLiteral("  %1  %2  %3%4%5\n")
                 .arg(TexteTaux(e->Data.Taux), e->Data.Code, e->Data.PosteComptable, marque(e->Data.Defaut), categorie);
    }
    t += QStringLiteral("Modes de règlement\n");
    for (const auto &e : ListeModeReglement())
        t += QStringLiteral("  %1  %2  %3%4\n").arg(e->recupererLibelleAff(), e->Data.Libelle, e->Data.PosteComptable, marque(e->Data.Defaut));
    t += QStringLiteral("Postes comptables de vente\n");
    for (const auto &e : ListePosteComptable())
        t += QStringLiteral("  %1  %2%3\n").arg(e->Data.PosteComptable, e->Data.Libelle, marque(e->Data.Defaut));
    t += QStringLiteral("Banques\n");
    for (const auto &e : ListeBanque())
        t += QStringLiteral("  %1  %2  %3%4\n").arg(e->Data.Code, e->Data.RIB, e->Data.IBAN, marque(e->Data.Defaut));
    SortieTexte(t);
    return 0;
}

// Registers the command once during static initialisation.
const bool enregistre = [] {
    EnregistrerCommande({QStringLiteral("lists"), QStringLiteral("lists DOSSIER"),
                         QStringLiteral("affiche les taux de TVA, modes de règlement, postes comptables et banques"),
                         QStringLiteral("Les quatre listes de référence du dossier, dans leur ordre."), cmdLists});
    return true;
}();

} // namespace
