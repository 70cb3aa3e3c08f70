// The client file: client add, list, show, delete.
#include "app/cli/Cli.h"
#include "app/cli/CommandesTableauDeBord.h"

#include "company/Client.h"
#include "company/ListesReference.h"
#include "company/Numerotation.h"
#include "payments/IdentifiantsBancaires.h"
#include "storage/DataMod.h"
#include "storage/EnregistrementJson.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cstdio>

namespace {

// A client from its JSON description, checked; nothing is saved here.
bool clientDepuisJson(const QJsonObject &o, TClient &c, QString &erreur)
{
    // Resetting first means keys absent from the JSON keep the values Initialiser gives. Nothing
    // left in c from an earlier use survives.
    c.Initialiser();
    for (auto it = o.begin(); it != o.end(); ++it) {
        // ModeReglement arrives as a payment-mode code and is stored as the matching entry's Id.
        // It is handled here, so it never reaches the generic column setter below. The list must
        // already be loaded, which cmdClient does before any parsing.
        if (it.key() == QLatin1String("ModeReglement")) {
            const QString code = it.value().toString();
            const auto &modes = ListeModeReglement();
            // Linear search through the loaded modes; if two entries share a code, the first one
            // wins. A code such as "CHQ" that matches no entry stops this client.
            const auto trouve = std::find_if(modes.begin(), modes.end(), [&](const auto &m) { return m->Data.Code == code; });
            if (trouve == modes.end()) {
                erreur = QStringLiteral("mode de règlement inconnu « %1 ».").arg(code);
                return false;
            }
            c.Data.REF_ModeReglement = static_cast<int>((*trouve)->Data.Id);
            continue;
        }
        // An Id key is refused outright rather than ignored, so input that carries an Id fails as
        // a whole.
        if (it.key() == QLatin1String("Id")) {
            erreur = QStringLiteral("l'identifiant est donné par le dossier.");
            return false;
        }
        // Any other key is set by name against TClient's columns, and DefinirDepuisJson's message
        // is passed up unchanged. QJsonObject iterates in sorted key order, so when several keys
        // are bad, the first one in that order is the one reported.
        if (!DefinirDepuisJson(c.Data, TClient::Colonnes(), it.key(), it.value(), erreur))
            return false;
    }
    // The check runs after every key has been applied, on either the value Initialiser left or the
    // one the JSON gave. A code of only spaces counts as blank.
    if (c.Data.CodeClient.trimmed().isEmpty()) {
        erreur = QStringLiteral("Veuillez renseigner le code client !");
        return false;
    }
    // The RIB is checked only when it is non-empty; a client with no RIB passes.
    if (!c.Data.RIB.isEmpty() && !c.VerifierRIB()) {
        erreur = QStringLiteral("Attention le RIB que vous avez saisi n'est pas correct ! (%1)").arg(c.Data.RIB);
        return false;
    }
    return true;
}

// Builds the JSON used by add, list and show: the record's columns, plus ModeReglement as a code.
// If REF_ModeReglement matches no loaded mode, the key is left out rather than written empty.
QJsonObject enJson(const TClient &c)
{
    QJsonObject o = EnregistrementEnJson(c.Data, TClient::Colonnes());
    if (const TModeReglement *m = RecupererModeReglement(c.Data.REF_ModeReglement))
        o.insert(QStringLiteral("ModeReglement"), m->Data.Code);
    return o;
}

// Statistics are dispatched before LireCommandeFiche, so "client stats" is parsed entirely by
// CommandeStatistiquesClient with its own rules.
int cmdClient(const ContexteCli &ctx)
{
    if (ctx.arguments.value(0) == QLatin1String("stats"))
        return CommandeStatistiquesClient(ctx);
    const QString usage = QStringLiteral("usage : quillet-cli client add DOSSIER --json FICHIER|- | list DOSSIER | show DOSSIER CODE | "
                                         "delete DOSSIER CODE | stats DOSSIER CODE");
    CommandeFiche commande;
    // A non-zero result from parsing is already the process exit code and is returned as is.
    if (const int r = LireCommandeFiche(ctx, usage, commande))
        return r;
    const QString &action = commande.action;
    const QStringList &p = commande.positionnels;
    const QJsonDocument &entree = commande.entree;
    // The dossier is opened before any lookup. fermeture below lives until cmdClient returns, so
    // its destructor runs on every exit path after that point.
    if (const int r = OuvrirDossierAJour(p[0]))
        return r;
    // clientDepuisJson and enJson both search this list, so it is loaded once here for every
    // action.
    ChargerListeModeReglement();
    const FermetureDossier fermeture;

    if (action == QLatin1String("add")) {
        // A single object is wrapped into a one-element array so the rest of add handles both
        // forms alike. The type test that follows rejects anything else before objets is used.
        QJsonArray objets = entree.isArray() ? entree.array() : QJsonArray{entree.object()};
        if (!entree.isArray() && !entree.isObject())
            return ErreurUsage(QStringLiteral("attendu un objet client ou un tableau d'objets."));
        // Every client is checked before any is saved.
        std::vector<std::unique_ptr<TClient>> clients;
        // Records, for each client, whether its JSON named a CodeClient. Only those codes are
        // checked for duplicates now; the others are assigned in the saving loop.
        std::vector<bool> codeDonne;
        QStringList codes;
        for (int i = 0; i < objets.size(); ++i) {
            if (!objets[i].isObject())
                return ErreurUsage(QStringLiteral("client %1 : attendu un objet.").arg(i + 1));
            auto c = std::make_unique<TClient>();
            QString erreur;
            if (!clientDepuisJson(objets[i].toObject(), *c, erreur))
                return ErreurUsage(QStringLiteral("client %1 : %2 Rien n'a été enregistré.").arg(i + 1).arg(erreur));
            // This tests whether the key is present, not what it holds. A blank value has already
            // been rejected by clientDepuisJson.
            const bool donne = objets[i].toObject().contains(QStringLiteral("CodeClient"));
            // A given code is refused if an earlier object in the same batch uses it or the
            // dossier already has it. For example, two objects both using C001 fail at "client 2",
            // before any save.
            if (donne && (codes.contains(c->Data.CodeClient) || RecupererClient(c->Data.CodeClient)))
                return ErreurUsage(QStringLiteral("client %1 : le code %2 existe déjà. Rien n'a été enregistré.").arg(i + 1).arg(c->Data.CodeClient));
            if (donne)
                codes << c->Data.CodeClient;
            codeDonne.push_back(donne);
            clients.push_back(std::move(c));
        }
        QJsonArray ajoutes;
        // The list is reused to collect the final codes, including the ones assigned below, for
        // the text summary.
        codes.clear();
        for (size_t i = 0; i < clients.size(); ++i) {
            auto &c = clients[i];
            // A proposed code is taken again at save time, after the clients saved before it.
            if (!codeDonne[i]) {
                // The next code is asked for at save time, after the earlier clients of the batch
                // have been saved. Two clients without codes therefore do not receive the same
                // proposal. Whether MemoriserCodeClient is called depends on VerifierNumero(true).
                c->Data.CodeClient = ProchainCodeClient();
                if (!c->VerifierNumero(true))
                    MemoriserCodeClient(c->Data.CodeClient, true);
            }
            codes << c->Data.CodeClient;
            // An account not given follows the company's rule, as in the client card.
            if (c->Data.CompteComptable.isEmpty())
                c->Data.CompteComptable = RecuperePosteComptableClient(*c);
            // When a save fails, the clients before it in the batch have already been saved and
            // remain saved. Only the clients from this one onward are not written.
            if (!c->Sauvegarder())
                return ErreurEchec(QStringLiteral("l'enregistrement du client %1 a échoué (voir Debug.txt).").arg(c->Data.CodeClient));
            // The JSON is built after the save, so the output carries the assigned code and
            // accounting account.
            ajoutes.append(enJson(*c));
        }
        if (ctx.json)
            SortieJson({{QStringLiteral("clients"), ajoutes}});
        else
            SortieTexte(QStringLiteral("%1 client(s) ajouté(s) : %2").arg(ajoutes.size()).arg(codes.join(QStringLiteral(", "))));
        return 0;
    }
    if (action == QLatin1String("list")) {
        const auto clients = RecupererClients();
        if (ctx.json) {
            QJsonArray t;
            for (const auto &c : clients)
                t.append(enJson(*c));
            SortieJson({{QStringLiteral("clients"), t}});
        } else {
            QString t;
            for (const auto &c : clients)
                t += QStringLiteral("%1  %2  %3 %4\n").arg(c->Data.CodeClient, c->Data.Nom, c->Data.CodePostal, c->Data.Ville);
            SortieTexte(t.isEmpty() ? QStringLiteral("aucun client") : t);
        }
        return 0;
    }
    // show and delete share this lookup by the code in the second positional. Any action other
    // than add, list and show ends in Supprimer below.
    auto client = RecupererClient(p[1]);
    if (!client)
        return ErreurUsage(QStringLiteral("aucun client de code « %1 ».").arg(p[1]));
    if (action == QLatin1String("show")) {
        const QJsonObject o = enJson(*client);
        if (ctx.json) {
            SortieJson(o);
        } else {
            QString t;
            for (auto it = o.begin(); it != o.end(); ++it)
                t += it.key() + QStringLiteral(" = ") + it.value().toVariant().toString().replace(QStringLiteral("\r\n"), QStringLiteral("\\n")) + QChar('\n');
            SortieTexte(t);
        }
        return 0;
    }
    if (!client->Supprimer())
        return ErreurEchec(QStringLiteral("le client %1 n'a pas été supprimé.").arg(p[1]));
    SortieTexte(QStringLiteral("client %1 supprimé.").arg(p[1]));
    return 0;
}

// The lambda runs during static initialisation of this translation unit, registering the command
// before main needs it. The bool exists only to trigger that call.
const bool enregistre = [] {
    EnregistrerCommande({QStringLiteral("client"), QStringLiteral("client add|list|show|delete|stats DOSSIER ..."),
                         QStringLiteral("ajoute, liste, affiche ou supprime des clients ; leurs statistiques"),
                         QStringLiteral("client add DOSSIER --json FICHIER|-   un objet client ou un tableau ; champs par leur nom\n"
                                        "                                     (Nom, Adresse1, CodePostal, RIB…), ModeReglement par son\n"
                                        "                                     code (CHQ, VIR…), CodeClient facultatif (code suivant),\n"
                                        "                                     CompteComptable facultatif (règle de l'entreprise).\n"
                                        "                                     Tout est vérifié avant d'enregistrer : rien n'est écrit\n"
                                        "                                     si un client est refusé.\n"
                                        "client list DOSSIER                  les clients par code\n"
                                        "client show DOSSIER CODE             tous les champs d'un client\n"
                                        "client delete DOSSIER CODE           refusé tant que le client a des documents\n"
                                        "client stats DOSSIER CODE            CA de l'exercice, restant dû, dont en retard, délai\n"
                                        "                                     de règlement moyen en jours (JSON : CA, RestantDu,\n"
                                        "                                     Retard, DelaiReglementMoyen)"),
                         cmdClient});
    return true;
}();

} // namespace
