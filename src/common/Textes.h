#pragma once

#include <QString>

// Text normalisations for searching and for ledger accounts.

// À Â Ä È É Ê Ë Î Ï Ô Ö Ù Û Ü and their lower-case forms, ÿ and Ÿ, lose their
// accent; every other character (Á, Ç, ç, Ñ…) is kept.
QString SansAccents(const QString &texte);
// "A"–"Z" and U+00C0–U+00DF become the character 32 higher; nothing else changes.
QString Minuscules(const QString &texte);
// Minuscules(SansAccents(texte)): the form both sides of a list search are compared in.
QString NormaliserRecherche(const QString &texte);
// Upper case without accents through the 256-entry Windows-1252 table used for
// ledger accounts (é → E, æ → Æ, œ → Œ, Š → S, soft hyphen → "*"). A character
// with no Windows-1252 byte is kept as it is.
QString MajusculesSansAccents(const QString &texte);
// The plain text of a rich text, paragraphs and line breaks as "\n"; a text that
// does not begin with "{\rtf" is returned as it is.
QString TexteBrutRTF(const QString &rtf);

// The Windows-1252 byte of a character, -1 when it has none. The five bytes that
// code page leaves undefined stand for U+0081, U+008D, U+008F, U+0090 and U+009D,
// as Windows maps them.
int OctetWindows1252(QChar c);
// The character of a Windows-1252 byte.
QChar CaractereWindows1252(unsigned char octet);

// A text from outside (JSON, an imported cell, a pasted text) as it may be stored: the C0
// control characters other than tab, CR and LF are dropped (a NUL would cut the text in
// some readers of the dossier, the others have no meaning in a field).
QString SansCaracteresDeControle(const QString &texte);
