#pragma once

#include <QtGlobal>

// The company record of a dossier (one row of ENTREPRISE and ENTREPRISE2).
struct RDataEntreprise
{
    qint64 Id = 0;
};

class TEntreprise
{
public:
    RDataEntreprise Data;
};
