/*
 * Returns the built-in French default texts by number: the parts of reminder letters, the cheque
 * deposit slip, e-mail bodies and fixed legal mentions. Paragraphs are joined with CRLF, where L
 * ends a line and LL leaves a blank line. A number outside a function's cases returns an empty
 * QString.
 */
#include "company/TextesParDefaut.h"

namespace {

const QString L = QStringLiteral("\r\n");
const QString LL = QStringLiteral("\r\n\r\n");

} // namespace

QString TexteRelanceDefaut(int numero)
{
    // Shared by the closings of cases 1, 3, 5 and 7. The note asking the client to disregard the
    // letter if payment has already arrived, nulle, is shared by cases 1 and 3.
    const QString salutations = QStringLiteral(
        "Restant à votre disposition pour tout renseignement complémentaire, nous vous prions d’agréer, "
        "Madame, Monsieur, l’expression de nos salutations distinguées.");
    const QString nulle = QStringLiteral(
        "Dans le cas où votre règlement nous parviendrait avant réception de ce courrier, nous vous demandons "
        "de considérer cette lettre comme nulle et non avenue.");
    // Numbers come in pairs. Even ones open with the greeting and the notice of unpaid invoices;
    // odd ones hold the closing request. Case 2 refers to a first reminder already sent and case 4
    // to two, case 5 is the formal notice by registered letter, and cases 6 and 7 go with a plain
    // list of pending invoices.
    switch (numero) {
    case 0:
        return QStringLiteral("Madame, Monsieur,") + LL
            + QStringLiteral("Après examen de votre compte, nous remarquons que, sauf erreur ou omission de notre part, "
                             "la ou les factures ci-dessous demeurent impayées.");
    case 1:
        return QStringLiteral("Nous pensons qu’il s’agit d’un oubli et vous remercions de nous faire parvenir votre "
                              "règlement par retour.")
            + L + nulle + LL + salutations;
    case 2:
        return QStringLiteral("Madame, Monsieur,") + LL
            + QStringLiteral("Malgré notre première relance, nous remarquons que, sauf erreur ou omission de notre part, "
                             "la ou les factures ci-dessous demeurent toujours impayées.");
    case 3:
        return QStringLiteral("Nous vous remercions de nous faire parvenir votre règlement par retour.") + LL + nulle
            + salutations;
    case 4:
        return QStringLiteral("Madame, Monsieur,") + LL
            + QStringLiteral("Malgré nos deux lettres de relance, nous remarquons que, sauf erreur ou omission de notre "
                             "part, la ou les factures ci-dessous demeurent toujours impayées.");
    case 5:
        return QStringLiteral("Nous sommes, par conséquent, contraints de vous mettre en demeure de payer la somme due "
                              "sous huitaine à compter de la réception de cette lettre recommandée avec avis de réception.")
            + LL
            + QStringLiteral("Si malgré cette mise en demeure vous n'exécutiez pas votre obligation de payer, nous nous "
                             "réservons le droit d'obtenir très rapidement la somme due, sans exclure de saisir le "
                             "tribunal pour lui demander de prononcer la résolution du contrat sans préjudice de "
                             "dommages-intérêts à notre profit.")
            + LL
            + QStringLiteral("Si toutefois vous aviez procédé à un règlement, nous vous demandons de ne pas tenir compte "
                             "de ce courrier.")
            + LL + salutations;
    case 6:
        return QStringLiteral("Madame, Monsieur,") + LL
            + QStringLiteral("Voici la liste des factures en attente de règlement.");
    case 7:
        return salutations;
    default:
        return {};
    }
}

QString TexteBordereauDefaut(int numero)
{
    switch (numero) {
    case 0:
        return QStringLiteral("Madame, Monsieur,") + LL
            + QStringLiteral("J’effectue une remise de chèque(s) ci-joint(s) en vous présentant la liste ci-dessous :");
    case 1:
        // The signature line is preceded by 155 spaces after the blank line.
        return QStringLiteral("Veuillez agréer, Monsieur, l'expression de mes salutations distinguées.") + LL
            + QString(155, QChar(' ')) + QStringLiteral("Le responsable");
    default:
        return {};
    }
}

QString TexteMailDefaut(int numero)
{
    // Only 0 and 1 have a text. Both share the greeting, the amount line and the signature; 1 adds
    // the deposit paragraph.
    if (numero != 0 && numero != 1)
        return {};
    // The @Object.Field markers stay in the text as written; nothing here replaces them.
    QString texte = QStringLiteral("Bonjour @Client.CivResponsable @Client.NomResponsable,") + LL
        + QStringLiteral("Voici votre @Facture.Type @Facture.Numero pour un montant de @Facture.Montant.") + LL;
    if (numero == 1)
        texte += QStringLiteral("L'acompte prévu est de @Facture.Acompte à nous faire parvenir avant le "
                                "@Facture.DateValidite afin de valider votre @Facture.Type.")
            + LL;
    texte += QStringLiteral("En vous souhaitant une bonne journée,") + L + QStringLiteral("Cordialement") + LL
        + QStringLiteral("@Entreprise.NomResponsable") + L + QStringLiteral("@Entreprise.FonctionResponsable");
    return texte;
}

// The mention printed at the top of quotes.
QString MentionHauteDevisDefaut()
{
    return QStringLiteral("Devis gratuit");
}

// The late-payment penalty mention; the flat recovery indemnity is a separate text,
// MentionIndemniteForfaitaire.
QString MentionBasseFactureDefaut()
{
    return QStringLiteral("Pas d'escompte pour règlement anticipé. En cas de retard de paiement, une pénalité égale "
                          "à 3 fois le taux intérêt légal sera exigible (Article L 441-6, alinéa 12 du Code de Commerce).");
}

QString MentionIndemniteForfaitaire()
{
    return QStringLiteral("Pour tout professionnel, en sus des indemnités de retard, toute somme, y compris l'acompte, "
                          "non payée à sa date d'exigibilité produira de plein droit le paiement d'une indemnité "
                          "forfaitaire de 40 euros due au titre des frais de recouvrement (Art. 441-6, I al. 12 du code "
                          "de commerce et D. 441-5 ibidem).");
}
