#pragma once

#include <QString>

// Dossier passwords are kept as a salted, slow one-way hash (PBKDF2-HMAC-SHA256):
// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>". A stored value without
// that prefix was written by an earlier version in clear; it is compared as it is
// and replaced by a hash at the next change.
QString HacherMotDePasse(const QString &motDePasse);
bool MotDePasseCorrespond(const QString &saisi, const QString &stocke);
bool EstMotDePasseHache(const QString &stocke);
