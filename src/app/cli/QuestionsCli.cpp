/*
 * Sends the message boxes of an operation to stderr and answers its questions from --yes or --no.
 * It installs a scripted message handler for the object's lifetime and puts the previous one back
 * when the object is destroyed.
 */
#include "app/cli/QuestionsCli.h"

#include "common/MessagesScriptes.h"

#include <cstdio>

MessagesFlux::MessagesFlux(bool oui, bool non)
{
    auto m = std::make_unique<MessagesScriptes>();
    m->surInattendu = [this, oui, non](const BoiteMessage &b) {
        const bool question = b.boutons != BoutonsMessage::Ok;
        // With no answer given, only the first question is printed; m_sansReponse then silences
        // every later box, whether it is a question or not.
        if (question && !oui && !non) {
            if (!m_sansReponse)
                afficher(b);
            m_sansReponse = true;
        } else if (!m_sansReponse) {
            afficher(b);
        }
        if (!question)
            return int(mrOk);
        if (m_sansReponse)
            return int(b.boutons == BoutonsMessage::OuiNonAnnuler ? mrAnnuler : mrNon);
        return int(oui ? mrOui : mrNon);
    };
    m_precedent = installerMessages(std::move(m));
}

MessagesFlux::~MessagesFlux()
{
    installerMessages(std::move(m_precedent));
}

void MessagesFlux::afficher(const BoiteMessage &b)
{
    QString texte = b.texte;
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
    std::fprintf(stderr, "%s\n", qUtf8Printable(QStringLiteral("[%1] %2").arg(b.titre, texte)));
}

int ErreurSansReponse()
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(QStringLiteral("quillet-cli : question sans réponse : relancez avec --yes ou --no. "
                                                               "Rien n'a été modifié.")));
    return SansReponse;
}
