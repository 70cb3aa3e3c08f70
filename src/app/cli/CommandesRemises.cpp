// The company's bank accounts (banque add, list, show) and cheque remittance slips
// (remise candidates, add, update, list, show, fusionner, pdf, delete, mentions).
#include "app/cli/Cli.h"

#include "common/Messages.h"
#include "common/Nombres.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "company/TextesParDefaut.h"
#include "payments/IdentifiantsBancaires.h"
#include "payments/RemiseCheques.h"
#include "printing/BordereauPDF.h"
#include "storage/EnregistrementJson.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QSet>

namespace {

// Flags without a value ("--toutes") taken out of the arguments before the options are read.
QStringList retirerDrapeaux(const QStringList &arguments, const QStringList &drapeaux, QSet<QString> &trouves)
{
    // Each argument of the form "--X", where X is in drapeaux, is removed and X is added to
    // trouves. Other arguments keep their order. For example, {"D", "--toutes", "--banque", "B1"}
    // gives {"D", "--banque", "B1"} with trouves = {"toutes"}.
    QStringList reste;
    for (const QString &a : arguments) {
        if (a.startsWith(QStringLiteral("--")) && drapeaux.contains(a.mid(2)))
            trouves.insert(a.mid(2));
        else
            reste << a;
    }
    return reste;
}

// "12,15,18" as identifiers; false for anything else.
bool lireIdentifiants(const QString &texte, QList<qint64> &ids)
{
    // Empty items are skipped, so "12,,15" gives 12 and 15. A non-number, zero or negative item
    // returns false at once. Ids are appended, not cleared, so a list already filled by an earlier
    // call keeps its entries.
    for (const QString &x : texte.split(QChar(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = x.trimmed().toLongLong(&ok);
        if (!ok || id <= 0)
            return false;
        ids << id;
    }
    // The final test covers the whole list. An empty text only succeeds when ids already held
    // values.
    return !ids.isEmpty();
}

// --- banque ---------------------------------------------------------------------

QJsonObject banqueJson(const TBanque &b)
{
    // Every column of the bank record, as listed by TBanque::Colonnes.
    return EnregistrementEnJson(b.Data, TBanque::Colonnes());
}

int cmdBanque(const ContexteCli &ctx)
{
    const QString usage = QStringLiteral("usage : quillet-cli banque add DOSSIER --json FICHIER|- | list DOSSIER | show DOSSIER CODE");
    CommandeFiche commande;
    if (const int r = LireCommandeFiche(ctx, usage, commande))
        return r;
    // This command reads records like the other record commands, but deleting a bank is refused.
    if (commande.action == QLatin1String("delete"))
        return ErreurUsage(usage);
    const QStringList &p = commande.positionnels;
    if (const int r = OuvrirDossierAJour(p[0]))
        return r;
    const FermetureDossier fermeture;
    ChargerListeBanque();

    // add fills a new record one JSON key at a time. Any bad key, a supplied Id, a blank Code, a
    // Code already in the list, or a non-empty RIB that fails the check stops the command before
    // Sauvegarder, so nothing is written.
    if (commande.action == QLatin1String("add")) {
        if (!EntreeEstObjet(commande.entree))
            return 2;
        const QJsonObject o = commande.entree.object();
        TBanque b;
        for (auto it = o.begin(); it != o.end(); ++it) {
            QString erreur;
            if (it.key() == QLatin1String("Id"))
                erreur = QStringLiteral("l'identifiant est donné par le dossier.");
            else
                DefinirDepuisJson(b.Data, TBanque::Colonnes(), it.key(), it.value(), erreur);
            if (!erreur.isEmpty())
                return ErreurUsage(erreur + QStringLiteral(" Rien n'a été enregistré."));
        }
        if (b.Data.Code.trimmed().isEmpty())
            return ErreurUsage(QStringLiteral("le code de la banque est attendu (Code). Rien n'a été enregistré."));
        // The Code is compared exactly as given, without trimming, against each loaded bank.
        for (const auto &x : ListeBanque())
            if (x->Data.Code == b.Data.Code)
                return ErreurUsage(QStringLiteral("la banque %1 existe déjà. Rien n'a été enregistré.").arg(b.Data.Code));
        // An empty RIB is accepted. Only a filled-in RIB is checked.
        if (!b.Data.RIB.isEmpty() && !ControlerRIB(b.Data.RIB))
            return ErreurUsage(QStringLiteral("Attention le RIB que vous avez saisi n'est pas correct ! (%1)").arg(b.Data.RIB));
        if (!b.Sauvegarder())
            return ErreurEchec(QStringLiteral("l'enregistrement de la banque a échoué (voir Debug.txt)."));
        if (ctx.json)
            SortieJson(banqueJson(b));
        else
            SortieTexte(QStringLiteral("banque %1 ajoutée.").arg(b.Data.Code));
        return 0;
    }
    if (commande.action == QLatin1String("list")) {
        QJsonArray t;
        QString texte;
        for (const auto &b : ListeBanque()) {
            t.append(banqueJson(*b));
            texte += QStringLiteral("%1  %2  %3%4\n").arg(b->Data.Code, b->Data.Nom, b->Data.RIB,
                                                          b->Data.Defaut ? QStringLiteral("  (défaut)") : QString());
        }
        if (ctx.json)
            SortieJson({{QStringLiteral("banques"), t}});
        else
            SortieTexte(texte.isEmpty() ? QStringLiteral("aucune banque") : texte);
        return 0;
    }
    // show: the first bank whose code equals the second argument. The text form prints one "key =
    // value" line per JSON field.
    for (const auto &b : ListeBanque())
        if (b->Data.Code == p[1]) {
            const QJsonObject o = banqueJson(*b);
            if (ctx.json) {
                SortieJson(o);
            } else {
                QString t;
                for (auto it = o.begin(); it != o.end(); ++it)
                    t += it.key() + QStringLiteral(" = ") + it.value().toVariant().toString() + QChar('\n');
                SortieTexte(t);
            }
            return 0;
        }
    return ErreurUsage(QStringLiteral("aucune banque de code « %1 ».").arg(p[1]));
}

// --- remise ---------------------------------------------------------------------

QJsonArray chequesJson(const ArrayEcheance &echeances)
{
    QJsonArray t;
    // ChequesRemise groups the instalments into cheques. Each cheque lists the ids of the
    // instalments it covers and its invoice numbers joined with commas.
    for (const ChequeRemise &c : ChequesRemise(echeances)) {
        QJsonArray ids;
        for (qint64 id : c.echeances)
            ids.append(id);
        t.append(QJsonObject{{QStringLiteral("Emetteur"), c.emetteur},
                             {QStringLiteral("Banque"), c.banque},
                             {QStringLiteral("Montant"), c.montant.toDouble()},
                             {QStringLiteral("Factures"), c.factures.join(QStringLiteral(","))},
                             {QStringLiteral("ReglementMultiple"), c.reglementMultiple},
                             {QStringLiteral("Echeances"), ids}});
    }
    return t;
}

QJsonObject remiseJson(const TBordereau &b, const ArrayEcheance &echeances)
{
    // The slip's own columns, plus a "cheques" array built from the given instalments, not from
    // the record.
    QJsonObject o = EnregistrementEnJson(b.Data, TBordereau::Colonnes());
    o.insert(QStringLiteral("cheques"), chequesJson(echeances));
    return o;
}

QString remiseTexte(const TBordereau &b, const ArrayEcheance &echeances)
{
    // "(nouvelle)" marks a slip with no number yet. The first arg call fills %1 to %3, the next
    // two fill %4 and %5.
    QString t = QStringLiteral("%1  %2  %3  %4 chèque(s)  %5\n")
                    .arg(b.Data.Numero.isEmpty() ? QStringLiteral("(nouvelle)") : b.Data.Numero, DateTexte(b.Data.DateBordereau), b.Data.Banque)
                    .arg(b.Data.NbCheque)
                    .arg(MontantTexte(b.Data.MontantTotal));
    for (const ChequeRemise &c : ChequesRemise(echeances))
        t += QStringLiteral("    %1  %2  %3  %4\n").arg(c.emetteur, c.banque, MontantTexte(c.montant), c.factures.join(QStringLiteral(",")));
    return t;
}

// The instalments a stored slip holds, in its order.
ArrayEcheance echeancesDuBordereau(qint64 id)
{
    // Used by show, pdf and the output after a save. The instalments are therefore read back from
    // storage, not taken from memory.
    return RecupererEcheanceParBordereau(TDateTime(), TDateTime(), true, -id, RemiseCheque);
}

// The account of --banque CODE; 0, or the exit code.
int appliquerBanque(const OptionsCli &options, RemiseCheques &remise)
{
    // Without --banque the slip keeps its account. An unknown code is a usage error, and nothing
    // has been saved at that point.
    if (!options.contient(QStringLiteral("banque")))
        return 0;
    for (const auto &b : ListeBanque())
        if (b->Data.Code == options.valeur(QStringLiteral("banque"))) {
            remise.DefinirBanque(*b);
            return 0;
        }
    return ErreurUsage(QStringLiteral("aucune banque de code « %1 ».").arg(options.valeur(QStringLiteral("banque"))));
}

// Ticks (or unticks) the listed instalments; a numbered one brings its whole settlement.
int cocher(RemiseCheques &remise, const QList<qint64> &ids, bool coche)
{
    // For each id, the matching row of the candidate rows is searched for. If several rows match,
    // the last one wins. Rows ticked before a failing id stay ticked only in memory, because every
    // caller returns before Enregistrer.
    for (qint64 id : ids) {
        int ligne = -1;
        for (size_t i = 0; i < remise.Lignes.size(); ++i)
            if (remise.Lignes[i].echeance->Data.Id == id)
                ligne = int(i);
        if (ligne < 0)
            return ErreurUsage(coche ? QStringLiteral("l'échéance %1 n'est pas un chèque à remettre (réglée par chèque, hors "
                                                      "remise, montant positif). Rien n'a été enregistré.")
                                           .arg(id)
                                     : QStringLiteral("l'échéance %1 n'est pas dans cette remise. Rien n'a été enregistré.").arg(id));
        // Per the caller's comment and the help text, Cocher on one row of a multiple settlement
        // also ticks that settlement's other rows.
        remise.Cocher(ligne, coche);
    }
    return 0;
}

int sortieRemise(const ContexteCli &ctx, const TBordereau &b)
{
    const ArrayEcheance echeances = echeancesDuBordereau(b.Data.Id);
    if (ctx.json)
        SortieJson(remiseJson(b, echeances));
    else
        SortieTexte(remiseTexte(b, echeances));
    return 0;
}

int questionSansReponse()
{
    // Reports the refusal and returns CodeSansReponse. It is used when a confirmation question was
    // left unanswered.
    ErreurEchec(QStringLiteral("question sans réponse : relancez avec --yes ou --no. Rien n'a été enregistré."));
    return CodeSansReponse;
}

int cmdRemise(const ContexteCli &ctx)
{
    const QString usage = QStringLiteral(
        "usage : quillet-cli remise candidates DOSSIER [NUMERO] | add DOSSIER (--echeances ID,… | --toutes) [--date DATE] "
        "[--banque CODE] | update DOSSIER NUMERO [--ajouter ID,…] [--retirer ID,…] [--date DATE] [--banque CODE] | list DOSSIER | "
        "show DOSSIER NUMERO | fusionner DOSSIER ID,ID… | pdf DOSSIER NUMERO (--repertoire REP | --sortie FICHIER) | "
        "delete DOSSIER NUMERO | mentions DOSSIER [--defaut]");
    const QStringList &a = ctx.arguments;
    // At least the action and one more argument are needed before any parsing.
    if (a.size() < 2)
        return ErreurUsage(usage);
    const QString action = a[0];
    QSet<QString> drapeaux;
    // --toutes and --defaut carry no value, so they are taken out before LireOptions sees the
    // arguments.
    const QStringList args = retirerDrapeaux(a.mid(1), {QStringLiteral("toutes"), QStringLiteral("defaut")}, drapeaux);
    QStringList connues;
    // The number of positional arguments expected. -1 means one or two (candidates, with an
    // optional number). Actions with a number expect 2. Otherwise only the folder is expected.
    int positionnels = 1;
    if (action == QLatin1String("candidates")) {
        positionnels = -1;
    } else if (action == QLatin1String("add")) {
        connues = {QStringLiteral("echeances"), QStringLiteral("date"), QStringLiteral("banque")};
    } else if (action == QLatin1String("update")) {
        connues = {QStringLiteral("ajouter"), QStringLiteral("retirer"), QStringLiteral("date"), QStringLiteral("banque")};
        positionnels = 2;
    } else if (action == QLatin1String("show") || action == QLatin1String("delete") || action == QLatin1String("fusionner")) {
        positionnels = 2;
    } else if (action == QLatin1String("pdf")) {
        connues = {QStringLiteral("repertoire"), QStringLiteral("sortie")};
        positionnels = 2;
    } else if (action != QLatin1String("list") && action != QLatin1String("mentions")) {
        return ErreurUsage(usage);
    }
    OptionsCli options;
    if (!LireOptions(args, connues, options))
        return 2;
    const QStringList &p = options.positionnels;
    if (positionnels == -1 ? (p.size() < 1 || p.size() > 2) : p.size() != positionnels)
        return ErreurUsage(usage);
    // Without --date, the date stays default and is applied to the slip only when not zero.
    TDateTime date;
    if (options.contient(QStringLiteral("date")) && !LireDateCli(options.valeur(QStringLiteral("date")), date))
        return ErreurUsage(QStringLiteral("date illisible pour --date : « %1 ».").arg(options.valeur(QStringLiteral("date"))));
    QList<qint64> ajouter, retirer;
    // add needs exactly one of --toutes and --echeances. The ids from --echeances go into ajouter
    // and are ticked with the --ajouter ids later.
    if (action == QLatin1String("add")) {
        if (drapeaux.contains(QStringLiteral("toutes")) == options.contient(QStringLiteral("echeances")))
            return ErreurUsage(QStringLiteral("remise add attend --echeances ID,… ou --toutes."));
        if (options.contient(QStringLiteral("echeances")) && !lireIdentifiants(options.valeur(QStringLiteral("echeances")), ajouter))
            return ErreurUsage(QStringLiteral("--echeances attend des identifiants séparés par des virgules."));
    }
    if ((options.contient(QStringLiteral("ajouter")) && !lireIdentifiants(options.valeur(QStringLiteral("ajouter")), ajouter))
        || (options.contient(QStringLiteral("retirer")) && !lireIdentifiants(options.valeur(QStringLiteral("retirer")), retirer)))
        return ErreurUsage(QStringLiteral("--ajouter et --retirer attendent des identifiants séparés par des virgules."));
    QList<qint64> fusion;
    // The second argument of fusionner is the id list itself, not a slip number, and it must hold
    // at least two ids.
    if (action == QLatin1String("fusionner") && (!lireIdentifiants(p[1], fusion) || fusion.size() < 2))
        return ErreurUsage(QStringLiteral("remise fusionner attend au moins deux identifiants d'échéances : ID,ID…"));
    if (action == QLatin1String("pdf") && options.contient(QStringLiteral("repertoire")) == options.contient(QStringLiteral("sortie")))
        return ErreurUsage(QStringLiteral("remise pdf attend --repertoire REP ou --sortie FICHIER."));

    // Every usage check above runs before the folder is opened. A bad command line therefore never
    // touches the folder.
    if (const int r = OuvrirDossierAJour(p[0]))
        return r;
    const FermetureDossier fermeture;
    ChargerListeModeReglement();
    ChargerListeBanque();

    if (action == QLatin1String("list")) {
        QJsonArray t;
        QString texte;
        for (const auto &b : RecupererBordereaux(RemiseCheque)) {
            t.append(EnregistrementEnJson(b->Data, TBordereau::Colonnes()));
            texte += QStringLiteral("%1  %2  %3  %4  %5\n")
                         .arg(b->Data.Numero, DateTexte(b->Data.DateBordereau), b->Data.Banque)
                         .arg(b->Data.NbCheque)
                         .arg(MontantTexte(b->Data.MontantTotal));
        }
        if (ctx.json)
            SortieJson({{QStringLiteral("remises"), t}});
        else
            SortieTexte(texte.isEmpty() ? QStringLiteral("aucune remise") : texte);
        return 0;
    }
    // mentions resets both slip texts only after a yes. An unanswered question gives
    // CodeSansReponse. An explicit no is an error, unlike the reminder mentions, which return 0.
    if (action == QLatin1String("mentions")) {
        TEntreprise &e = Entreprise();
        if (drapeaux.contains(QStringLiteral("defaut"))) {
            if (Question(QStringLiteral("Valeur par défaut"),
                         QStringLiteral("Attention vous allez écraser le texte, êtes-vous sûr de vouloir continuer ?"))
                != mrOui)
                return QuestionSansReponse() ? questionSansReponse() : ErreurEchec(QStringLiteral("rien n'a été modifié."));
            e.Data.MentionHauteBordereau = TexteBordereauDefaut(0);
            e.Data.MentionBasseBordereau = TexteBordereauDefaut(1);
            if (!e.Sauvegarder())
                return ErreurEchec(QStringLiteral("l'enregistrement a échoué (voir Debug.txt)."));
        }
        if (ctx.json)
            SortieJson({{QStringLiteral("MentionHauteBordereau"), e.Data.MentionHauteBordereau},
                        {QStringLiteral("MentionBasseBordereau"), e.Data.MentionBasseBordereau}});
        else
            SortieTexte(QStringLiteral("Texte haut :\n%1\n\nTexte bas :\n%2").arg(e.Data.MentionHauteBordereau, e.Data.MentionBasseBordereau));
        return 0;
    }
    if (action == QLatin1String("fusionner")) {
        // Opens a new, empty slip (id 0) only to get the candidate rows. All rows are unticked so
        // that only the listed instalments and their settlements are merged.
        RemiseCheques remise;
        if (!remise.Ouvrir(0, true))
            return 1;
        remise.CocherTout(false);
        // The listed instalments alone, their settlement's other rows included.
        if (const int r = cocher(remise, fusion, true))
            return r;
        if (remise.EtatFusion() == RemiseCheques::Fusion::Aucune)
            return ErreurEchec(QStringLiteral("ces échéances ne se fusionnent pas : il en faut au moins deux, d'un même client, "
                                              "toutes hors règlement multiple ou toutes du même."));
        // The merge state is read before FusionnerEcheances, because merging changes it. On a
        // merge, the number shown afterwards is the ReglementMultiple of the first ticked
        // instalment. On an unmerge, it is 0.
        const bool defusion = remise.EtatFusion() == RemiseCheques::Fusion::DeFusionner;
        if (!remise.FusionnerEcheances())
            return QuestionSansReponse() ? questionSansReponse() : ErreurEchec(QStringLiteral("rien n'a été modifié."));
        const int numero = defusion ? 0 : remise.EcheancesCochees().front()->Data.ReglementMultiple;
        if (ctx.json)
            SortieJson({{QStringLiteral("ReglementMultiple"), numero}});
        else
            SortieTexte(defusion ? QStringLiteral("lien supprimé.") : QStringLiteral("règlement RM%1 créé.").arg(numero));
        return 0;
    }

    // The slip named by its number, for every other action but add.
    std::unique_ptr<TBordereau> stocke;
    // candidates with a number and every action that takes a number load the stored slip here.
    // add, list, mentions and fusionner never do.
    if (action != QLatin1String("add") && p.size() > 1) {
        stocke = RecupererBordereauNumero(RemiseCheque, p[1]);
        if (!stocke)
            return ErreurUsage(QStringLiteral("aucune remise de numéro « %1 ».").arg(p[1]));
    }
    // show requires two positional arguments, so stocke is set whenever this line is reached.
    if (action == QLatin1String("show"))
        return sortieRemise(ctx, *stocke);
    if (action == QLatin1String("delete")) {
        // A failed delete is either an unanswered confirmation, giving CodeSansReponse, or a
        // refusal or failure, giving an error.
        if (!SupprimerBordereau(stocke->Data.Id))
            return QuestionSansReponse() ? questionSansReponse() : ErreurEchec(QStringLiteral("la remise n'a pas été supprimée."));
        SortieTexte(QStringLiteral("remise %1 supprimée.").arg(p[1]));
        return 0;
    }
    if (action == QLatin1String("pdf")) {
        ArrayEcheance echeances = echeancesDuBordereau(stocke->Data.Id);
        QString fichier = options.valeur(QStringLiteral("sortie"));
        // With --repertoire the folder must exist. ChoisirFichierBordereau picks the file name and
        // may ask a question about an existing file. An empty name stops with nothing written.
        if (options.contient(QStringLiteral("repertoire"))) {
            const QString dossier = options.valeur(QStringLiteral("repertoire"));
            if (!QFileInfo(dossier).isDir())
                return ErreurUsage(QStringLiteral("le répertoire « %1 » n'existe pas.").arg(dossier));
            fichier = ChoisirFichierBordereau(*stocke, dossier);
            if (fichier.isEmpty())
                return QuestionSansReponse() ? questionSansReponse() : ErreurEchec(QStringLiteral("rien n'a été écrit."));
        }
        // The result gives success, the reason for any failure, the path actually written and the
        // page count.
        const ResultatPDF r = GenererBordereauPDF(nullptr, *stocke, echeances, fichier);
        if (!r.reussi)
            return ErreurEchec(r.raison);
        if (ctx.json)
            SortieJson({{QStringLiteral("fichier"), r.fichier}, {QStringLiteral("pages"), r.pages}});
        else
            SortieTexte(r.fichier);
        return 0;
    }

    RemiseCheques remise;
    // The remaining actions are candidates, add and update. They open the stored slip, or a new
    // one (id 0) when there is no number.
    if (!remise.Ouvrir(stocke ? stocke->Data.Id : 0, true))
        return 1;
    if (action == QLatin1String("candidates")) {
        ArrayEcheance liste;
        // Each row's instalment is cloned so that its Banque can be replaced by the row's bank for
        // display, without changing the rows.
        for (const auto &l : remise.Lignes) {
            liste.push_back(l.echeance->Clone());
            liste.back()->Data.Banque = l.banque;
        }
        if (ctx.json)
            SortieJson({{QStringLiteral("cheques"), chequesJson(liste)}});
        else
            SortieTexte(remiseTexte(remise.Bordereau, liste));
        return 0;
    }
    // The changes apply in a fixed order: bank, date, --toutes, ticks, then unticks. So --retirer
    // wins over --ajouter or --toutes for the same id.
    if (const int r = appliquerBanque(options, remise))
        return r;
    if (!date.isZero())
        remise.Bordereau.Data.DateBordereau = date;
    if (action == QLatin1String("add")) {
        if (drapeaux.contains(QStringLiteral("toutes")))
            remise.CocherTout(true);
    }
    if (const int r = cocher(remise, ajouter, true))
        return r;
    if (const int r = cocher(remise, retirer, false))
        return r;
    // Enregistrer writes the slip. Only then is it read back and printed by sortieRemise.
    if (!remise.Enregistrer())
        return QuestionSansReponse() ? questionSansReponse() : ErreurEchec(QStringLiteral("la remise n'a pas été enregistrée."));
    return sortieRemise(ctx, remise.Bordereau);
}

// Runs once during static initialisation and registers both the "banque" and "remise" commands
// with their help texts.
const bool enregistre = [] {
    EnregistrerCommande({QStringLiteral("banque"), QStringLiteral("banque add|list|show DOSSIER ..."),
                         QStringLiteral("les comptes bancaires de l'entreprise"),
                         QStringLiteral("banque add DOSSIER --json FICHIER|-   un objet : Code, Nom, Adresse1, Adresse2, CodePostal,\n"
                                        "        Ville, RIB (banque-guichet-compte-clé, clé vérifiée), NumAgreement, Domiciliation,\n"
                                        "        IBAN, BIC, Defaut\n"
                                        "banque list DOSSIER          les comptes\n"
                                        "banque show DOSSIER CODE     tous les champs d'un compte"),
                         cmdBanque});
    EnregistrerCommande({QStringLiteral("remise"), QStringLiteral("remise candidates|add|update|list|show|fusionner|pdf|delete|mentions DOSSIER ..."),
                         QStringLiteral("les remises de chèques"),
                         QStringLiteral("remise candidates DOSSIER [NUMERO]   les chèques à remettre (et ceux de la remise NUMERO)\n"
                                        "remise add DOSSIER (--echeances ID,… | --toutes) [--date DATE] [--banque CODE]\n"
                                        "        crée une remise (--yes confirme) ; une échéance d'un règlement multiple amène\n"
                                        "        tout son règlement (un chèque)\n"
                                        "remise update DOSSIER NUMERO [--ajouter ID,…] [--retirer ID,…] [--date DATE] [--banque CODE]\n"
                                        "remise list DOSSIER | show DOSSIER NUMERO\n"
                                        "remise fusionner DOSSIER ID,ID…   un seul chèque pour ces échéances d'un client (ou\n"
                                        "        défait le lien quand elles en ont déjà un)\n"
                                        "remise pdf DOSSIER NUMERO (--repertoire REP | --sortie FICHIER)   « Remise du jj-mm-aa.pdf »\n"
                                        "        dans REP (fichier existant : --yes le remplace, --no en écrit un nouveau)\n"
                                        "remise delete DOSSIER NUMERO    ses chèques en sortent et restent réglés (--yes)\n"
                                        "remise mentions DOSSIER [--defaut]   les textes haut et bas (remis par défaut, --yes)\n"
                                        "Chèques en JSON : {Emetteur, Banque, Montant, Factures, ReglementMultiple, Echeances}"),
                         cmdRemise});
    return true;
}();

} // namespace
