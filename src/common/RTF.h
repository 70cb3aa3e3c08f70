#pragma once

#include <QString>

class QTextDocument;

// Rich text as stored in dossiers (descriptions, mentions, free texts): RTF as
// written by Windows rich-edit controls, read into and written from QTextDocument.
//
// Read: groups, \fonttbl, \colortbl, \b \i \ul \ulnone \strike (and their "0"
// forms), \fs, \cf, \highlight and \cb, \super \sub, \plain, \par, \line, \tab,
// \pard, \ql \qr \qc \qj, \li \ri \fi \sb \sa, \u with \uc skipping, \'hh in
// Windows-1252, legacy \pn bullet and number lists; \* destinations and known
// non-text destinations (\stylesheet, \info, \pict…) are skipped. Malformed text
// (unbalanced braces, truncation, stray backslashes) yields what could be read.

// True when the text begins with "{\rtf".
bool EstRTF(const QString &texte);
// Fills the document (emptied first) from RTF, or as plain text when the text is not
// RTF. The load leaves nothing to undo and the document unmodified.
void LireRTF(const QString &texte, QTextDocument &document);
// The plain text of RTF, paragraphs and line breaks as "\n". Needs no QGuiApplication.
QString TexteRTF(const QString &rtf);
// RTF of the document: "{\rtf1\ansi\ansicpg1252\deff0{\fonttbl…}{\colortbl;…}…}";
// characters outside Windows-1252 as \uN?. Reading it back gives the same text,
// character formats, alignment, margins and bullet or numbered lists.
QString EcrireRTF(const QTextDocument &document);
// A plain text as RTF text to put inside RTF: "\\", "{" and "}" escaped, other characters
// as the writer writes them, line ends as \line.
QString TexteEnRTF(const QString &texte);
// A plain text as RTF in one font; "\n", "\r\n" and "\r" end paragraphs.
QString RTFDepuisTexte(const QString &texte, const QString &police = QStringLiteral("Calibri"),
                       double taillePoints = 10);
