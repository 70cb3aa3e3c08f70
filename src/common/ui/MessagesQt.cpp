/*
 * Provides the desktop versions of the Messages calls: message boxes, file dialogs, ending an edit
 * in progress, the wait cursor and a wait window. Each dialog takes the application's active
 * window as parent and runs with exec, so the call blocks until the user answers. Only one wait
 * window exists at a time, held in m_attente. ouvrirAttente creates it, fermerAttente destroys it
 * and attenteOuverte tells whether one is open. traiterEvenements lets pending Qt events run, so
 * the window can repaint during long work.
 */
#include "common/ui/MessagesQt.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>

MessagesQt::MessagesQt() = default;
MessagesQt::~MessagesQt() = default;

int MessagesQt::afficher(const BoiteMessage &boite)
{
    QMessageBox::Icon icone = QMessageBox::Information;
    switch (boite.icone) {
    case IconeMessage::Erreur: icone = QMessageBox::Critical; break;
    case IconeMessage::Avertissement: icone = QMessageBox::Warning; break;
    case IconeMessage::Information: icone = QMessageBox::Information; break;
    case IconeMessage::Question: icone = QMessageBox::Question; break;
    }
    // The active window may be null, and the box then has no parent; application modality and
    // stay-on-top still keep it in front of every window.
    QMessageBox box(icone, boite.titre, boite.texte, QMessageBox::NoButton, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    switch (boite.boutons) {
    case BoutonsMessage::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case BoutonsMessage::OuiNon:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case BoutonsMessage::OuiNonAnnuler:
        // The close button then counts as Annuler.
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    // With the Ok layout, the Ok button itself returns QMessageBox::Ok and lands in the default
    // case. It gives mrOk there, while any other unmatched result falls back to mrNon for OuiNon
    // and mrAnnuler otherwise.
    switch (box.exec()) {
    case QMessageBox::Yes: return mrOui;
    case QMessageBox::No: return mrNon;
    case QMessageBox::Cancel: return mrAnnuler;
    default: return boite.boutons == BoutonsMessage::Ok ? mrOk : (boite.boutons == BoutonsMessage::OuiNon ? mrNon : mrAnnuler);
    }
}

QString MessagesQt::filtreQt(const QString &filtre)
{
    const QStringList parties = filtre.split(QChar('|'));
    QStringList filtres;
    for (int i = 0; i + 1 < parties.size(); i += 2) {
        QString motifs = parties[i + 1];
        motifs.replace(QChar(';'), QChar(' '));
        filtres << (parties[i].contains(QChar('(')) ? parties[i] : parties[i] + QStringLiteral(" (") + motifs + QChar(')'));
    }
    return filtres.join(QStringLiteral(";;"));
}

QString MessagesQt::choisirFichier(const ChoixFichier &choix)
{
    QWidget *parent = QApplication::activeWindow();
    QFileDialog dlg(parent, choix.titre, choix.dossier, filtreQt(choix.filtre));
    dlg.setOption(QFileDialog::ReadOnly, false);
    if (!choix.extension.isEmpty())
        dlg.setDefaultSuffix(choix.extension.startsWith(QChar('.')) ? choix.extension.mid(1) : choix.extension);
    if (!choix.fichier.isEmpty())
        dlg.selectFile(choix.fichier);
    switch (choix.type) {
    case TypeChoixFichier::Ouvrir:
    case TypeChoixFichier::Image:
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
        break;
    case TypeChoixFichier::Enregistrer:
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        break;
    case TypeChoixFichier::Dossier:
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly, true);
        break;
    }
    // Cancelling, or accepting with nothing selected, gives an empty string; only the first
    // selected path is returned.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}

// Ends the edit of the focused widget. When any ancestor is an item view, commitData and
// closeEditor are invoked by name, which also reaches them when they are protected. Otherwise
// focus events are sent by hand. Nothing happens when no widget has focus.
void MessagesQt::terminerSaisie(bool versParents)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    for (QWidget *w = focus->parentWidget(); w; w = w->parentWidget()) {
        if (auto *vue = qobject_cast<QAbstractItemView *>(w)) {
            // The focused widget is a cell editor: closing it through the view commits.
            QMetaObject::invokeMethod(vue, "commitData", Qt::DirectConnection, Q_ARG(QWidget *, focus));
            QMetaObject::invokeMethod(vue, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget *, focus),
                                      Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
            return;
        }
    }
    // Leave then enter again, so the field's checks and reformatting run now.
    QFocusEvent sortie(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(focus, &sortie);
    // Ancestors get their FocusOut from the innermost outwards, before the focused field gets
    // focus back.
    if (versParents)
        for (QWidget *w = focus->parentWidget(); w; w = w->parentWidget()) {
            QFocusEvent s(QEvent::FocusOut, Qt::OtherFocusReason);
            QApplication::sendEvent(w, &s);
        }
    QFocusEvent entree(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(focus, &entree);
}

// Override cursors stack, so every call with true needs one matching call with false.
void MessagesQt::curseurOccupe(bool occupe)
{
    if (occupe)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Returns false and leaves the open window alone when one already exists.
bool MessagesQt::ouvrirAttente(const QString &legende)
{
    if (m_attente)
        return false;
    // It has no parent and is owned only by the unique_ptr, then by m_attente.
    auto fenetre = std::make_unique<QFrame>(nullptr, Qt::SplashScreen | Qt::WindowStaysOnTopHint);
    fenetre->setObjectName(QStringLiteral("TFicheSplashSynchro"));
    fenetre->setWindowTitle(legende);
    fenetre->setFrameStyle(QFrame::Box | QFrame::Raised);
    fenetre->setLineWidth(2);
    auto *disposition = new QVBoxLayout(fenetre.get()); // owned by the window
    disposition->setContentsMargins(24, 18, 24, 18);
    auto *texte = new QLabel(legende, fenetre.get());
    texte->setObjectName(QStringLiteral("LegendeAttente"));
    texte->setAlignment(Qt::AlignCenter);
    QFont police = texte->font();
    police.setBold(true);
    police.setPointSizeF(police.pointSizeF() * 1.2);
    texte->setFont(police);
    disposition->addWidget(texte);
    // A busy bar moves by itself: the user sees the program is working, not stuck.
    auto *barre = new QProgressBar(fenetre.get());
    barre->setRange(0, 0);
    barre->setTextVisible(false);
    barre->setMinimumWidth(300);
    disposition->addWidget(barre);
    fenetre->adjustSize();
    // The window is centred on the active window's frame, or else on its screen's free area. When
    // neither gives a valid rectangle, it stays where Qt put it.
    const QWidget *reference = QApplication::activeWindow();
    const QRect zone = reference ? reference->frameGeometry()
                                 : (fenetre->screen() ? fenetre->screen()->availableGeometry() : QRect());
    if (zone.isValid())
        fenetre->move(zone.center() - fenetre->rect().center());
    fenetre->show();
    // Lets the window paint before the caller starts work that may block the event loop.
    QApplication::processEvents();
    m_attente = std::move(fenetre);
    return true;
}

void MessagesQt::fermerAttente()
{
    // Destroying the window closes it; calling this with no window open does nothing.
    m_attente.reset();
}

bool MessagesQt::attenteOuverte() const
{
    return m_attente != nullptr;
}

void MessagesQt::traiterEvenements()
{
    QApplication::processEvents();
}
