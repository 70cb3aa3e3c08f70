#pragma once

#include "common/Messages.h"

#include <memory>

// Exit code of a question nobody answered (--yes or --no): nothing was changed.
constexpr int SansReponse = 3;

// Prints that the question had no answer and returns SansReponse.
int ErreurSansReponse();

// Boxes of an operation on a terminal, for the life of the object. Questions take the
// --yes or --no answer; with neither, the first question is printed and the caller undoes
// the operation (exit 3): the boxes that follow it are not shown.
class MessagesFlux
{
public:
    MessagesFlux(bool oui, bool non);
    ~MessagesFlux();
    MessagesFlux(const MessagesFlux &) = delete;
    MessagesFlux &operator=(const MessagesFlux &) = delete;
    bool sansReponse() const { return m_sansReponse; }

private:
    static void afficher(const BoiteMessage &b);

    std::unique_ptr<Messages> m_precedent;
    bool m_sansReponse = false;
};
