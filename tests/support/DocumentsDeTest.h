#pragma once

#include "Fixtures.h"

#include "documents/EditeurDocuments.h"
#include "documents/Facture.h"
#include "storage/DataMod.h"

#include <QList>
#include <QTest>
#include <functional>

// Stored documents made and read back as the document-flow tests need them, and the
// editor those tests drive. Header-only.
namespace DocumentsDeTest {

inline Currency M(const char *texte)
{
    Currency c;
    Currency::fromString(QString::fromLatin1(texte), c);
    return c;
}

inline std::unique_ptr<TLigneFacture> ligne(const QString &libelle, double prix, double quantite = 1)
{
    auto l = TLigneFacture::Creer(LigneLibre);
    l->Data.Libelle = libelle;
    l->Data.Quantite = quantite;
    l->Data.PrixUnitaire = Currency::fromDouble(prix);
    l->CalculerMontants();
    return l;
}

inline std::unique_ptr<TFacture> relire(qint64 id)
{
    auto f = RecupererFacture(id);
    if (!f)
        return nullptr;
    f->RecupererLignesFacture();
    f->RecupererEcheances();
    f->CalculerTotal(false);
    return f;
}

// A stored new document of the type: one line of `prix` excluding VAT at 20 %, and a
// deposit amount when asked.
inline std::unique_ptr<TFacture> brouillon(int type, double prix = 100, double acompte = 0)
{
    auto f = std::make_unique<TFacture>();
    f->Initialiser(type, nullptr);
    f->Data.Nom = QStringLiteral("Durand");
    f->Data.AcompteMode = 0;
    f->Data.AcompteMontant = Currency::fromDouble(acompte);
    f->Data.AcompteCoche = acompte != 0;
    f->addLigneFacture(ligne(QStringLiteral("Prestation"), prix));
    if (!f->Sauvegarder())
        return nullptr;
    return relire(f->Data.Id);
}

// A validated document (no deposit, so no question).
inline std::unique_ptr<TFacture> valide(int type, double prix = 100)
{
    auto f = brouillon(type, prix);
    if (!f || !f->Valider(true))
        return nullptr;
    return relire(f->Data.Id);
}

// Every instalment due of the document settled, as the outstanding list does it.
inline void reglerTout(qint64 id)
{
    auto f = relire(id);
    for (auto &e : f->EcheancesNormales)
        if (!e->Data.EcheanceReglee)
            QVERIFY(e->Regler(true, true, false, TDateTime()));
}

inline int etat(qint64 id)
{
    return RecupererFacture(id)->Data.Etat;
}

inline int compte(const QString &sql)
{
    return DataMod().ValeurUnique(ClauseSQL(sql)).toInt();
}

// The editor, as the tests drive it: records what it was asked to open, lets the test
// change the document as a user would (remplir), and confirms (saving it) or abandons.
class EditeurDeTest : public EditeurDocuments
{
public:
    std::function<void(TFacture &)> remplir;
    bool confirmer = true;
    bool confirmerAcceptation = true;
    bool reglerAcompte = true;
    QList<int> typesOuverts;
    QList<Currency> montantsAcceptation;

    bool Editer(TFacture &facture, const OptionsEdition &options) override
    {
        typesOuverts << facture.Data.TypeFacture;
        if (remplir)
            remplir(facture);
        return confirmer && EditeurDocuments::Editer(facture, options);
    }
    bool ConfirmerAcceptationDevis(Currency montant, bool &regler) override
    {
        montantsAcceptation << montant;
        regler = reglerAcompte;
        return confirmerAcceptation;
    }
};

// What a document-flow test works in: a complete new dossier, the test editor installed
// and every box scripted; the editor that was installed comes back when it goes.
class CycleDeTest
{
public:
    CycleDeTest() : m_precedent(installerEditeurDocuments(std::make_unique<EditeurDeTest>())) {}
    ~CycleDeTest() { installerEditeurDocuments(std::move(m_precedent)); }
    CycleDeTest(const CycleDeTest &) = delete;
    CycleDeTest &operator=(const CycleDeTest &) = delete;

    DossierCompletDeTest dossier;

private:
    std::unique_ptr<EditeurDocuments> m_precedent;

public:
    MessagesDeTest messages;
};

} // namespace DocumentsDeTest
