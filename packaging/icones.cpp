// Draws the program's PNG icons from its SVG at build time, so that no hand-kept copy
// can drift from the drawing: quillet-icones SOURCE.svg FOLDER SIZE... writes
// FOLDER/SIZE/NAME.png, NAME being the SVG's name.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage : quillet-icones SOURCE.svg DOSSIER TAILLE...\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    QSvgRenderer dessin(source);
    if (!dessin.isValid()) {
        std::fprintf(stderr, "quillet-icones : %s n'est pas un SVG lisible.\n", argv[1]);
        return 1;
    }
    const QString dossier = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const int taille = std::atoi(argv[i]);
        if (taille <= 0)
            return 2;
        QImage image(taille, taille, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter peintre(&image);
        peintre.setRenderHint(QPainter::Antialiasing);
        dessin.render(&peintre);
        peintre.end();
        const QString cible = QDir(dossier).filePath(QString::number(taille));
        QDir().mkpath(cible);
        const QString fichier = QDir(cible).filePath(QFileInfo(source).completeBaseName() + QStringLiteral(".png"));
        if (!image.save(fichier, "PNG")) {
            std::fprintf(stderr, "quillet-icones : impossible d'écrire %s\n", qPrintable(fichier));
            return 1;
        }
    }
    return 0;
}
