#include "CliDeTest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every file of a folder with a digest of its content.
QMap<QString, QByteArray> empreintes(const QString &dossier)
{
    QMap<QString, QByteArray> e;
    for (const QFileInfo &f : QDir(dossier).entryInfoList(QDir::Files)) {
        QFile fichier(f.absoluteFilePath());
        if (fichier.open(QIODevice::ReadOnly))
            e.insert(f.fileName(), QCryptographicHash::hash(fichier.readAll(), QCryptographicHash::Sha256));
    }
    return e;
}

// A statement on a dossier file, outside the program.
QVariant sql(const QString &fichier, const QString &requete)
{
    QVariant v;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test"));
        db.setDatabaseName(fichier);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(requete) && q.next())
                v = q.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test"));
    return v;
}

// Overwrites the root page of a table with garbage: the file still opens, its b-tree is broken.
void abimerTable(const QString &fichier, const QString &table)
{
    const qint64 page = sql(fichier, QStringLiteral("select rootpage from sqlite_master where name = '%1'").arg(table)).toLongLong();
    const qint64 taille = sql(fichier, QStringLiteral("PRAGMA page_size")).toLongLong();
    QVERIFY(page > 1 && taille > 0);
    QFile f(fichier);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek((page - 1) * taille));
    f.write(QByteArray(static_cast<int>(taille), char(0x5A)));
}

// The session copy "1" as if taken yesterday, so that today's open checks and rotates again.
void vieillirCopieDuJour(const QString &chemin)
{
    QFile c(QFileInfo(chemin).absoluteDir().filePath(QStringLiteral("Sauvegarde/") + QFileInfo(chemin).fileName() + QChar('1')));
    QVERIFY(c.open(QIODevice::ReadWrite));
    const QDateTime hier = QDateTime::currentDateTime().addDays(-1);
    QVERIFY(c.setFileTime(hier, QFileDevice::FileAccessTime));
    QVERIFY(c.setFileTime(hier, QFileDevice::FileModificationTime));
}

QString sauvegardes(const QString &chemin)
{
    return QFileInfo(chemin).absoluteDir().filePath(QStringLiteral("Sauvegarde"));
}

} // namespace

class TstCliControle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A dossier with documents of every kind, opened once (monthly copy and session copy).
        m_modele = m_dir.filePath(QStringLiteral("modele/Atelier.qzm"));
        QDir().mkpath(QFileInfo(m_modele).absolutePath());
        const ResultatCli r = LancerCli({QStringLiteral("demo"), m_modele, QStringLiteral("--clients"), QStringLiteral("5"),
                                         QStringLiteral("--articles"), QStringLiteral("5"), QStringLiteral("--documents"), QStringLiteral("20")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
    }

    void dossierSain()
    {
        const QString chemin = nouveauDossier(QStringLiteral("sain"));
        QVERIFY(!chemin.isEmpty());
        const ResultatCli r = LancerCli({QStringLiteral("--json"), QStringLiteral("check"), chemin});
        QVERIFY2(r.code == 0, qPrintable(r.sortie + r.erreurs));
        QCOMPARE(r.json().value(QStringLiteral("sain")).toBool(), true);
    }

    // The program's own rules, broken behind its back: each is listed, exit 1.
    void reglesDuProgramme_data()
    {
        QTest::addColumn<QString>("requete");
        QTest::addColumn<QString>("constat");
        QTest::newRow("total faux") << "update FACTURE set TotalHT = TotalHT + 1 where Id = (select min(Id) from FACTURE where TypeFacture = 2)"
                                    << "ne sont pas ceux que donnent ses lignes";
        QTest::newRow("ligne sans document") << "update LIGNE_FACTURE set REF_Facture = 999999 where Id = (select min(Id) from LIGNE_FACTURE)"
                                             << "le document auquel elle se rattache n'existe plus";
        QTest::newRow("échéance sans document") << "update ECHEANCE set REF_Facture = 999999 where Id = (select min(Id) from ECHEANCE where REF_Facture <> 0)"
                                                << "le document auquel elle se rattache n'existe plus";
        QTest::newRow("numéro en double")
            << "update FACTURE set Numero = (select Numero from FACTURE where TypeFacture = 2 and Numero <> '' order by Id limit 1) "
               "where Id = (select Id from FACTURE where TypeFacture = 2 and Numero <> '' order by Id limit 1 offset 1)"
            << "est porté par plusieurs documents";
    }

    void reglesDuProgramme()
    {
        QFETCH(QString, requete);
        QFETCH(QString, constat);
        const QString chemin = nouveauDossier(QStringLiteral("regles-") + QString::number(m_compteur++));
        QVERIFY(!chemin.isEmpty());
        sql(chemin, requete);
        const ResultatCli r = LancerCli({QStringLiteral("check"), chemin});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.sortie.contains(constat), qPrintable(r.sortie));
    }

    // A damaged page: refused before any copy is taken or rotated, told with SQLite's words;
    // the newest whole copy can be opened under a new name, the damaged file left as it is.
    void dossierEndommage()
    {
        const QString chemin = nouveauDossier(QStringLiteral("abime"));
        QVERIFY(!chemin.isEmpty());
        abimerTable(chemin, QStringLiteral("LIGNE_FACTURE"));
        QFile::remove(QDir(sauvegardes(chemin)).filePath(QDir(sauvegardes(chemin)).entryList({QStringLiteral("* - *")}).value(0)));
        const auto copies = empreintes(sauvegardes(chemin));
        const QByteArray dossier = empreintes(QFileInfo(chemin).absolutePath()).value(QStringLiteral("Atelier.qzm"));
        // Last: reading the copies above counts as an access of today.
        vieillirCopieDuJour(chemin);

        ResultatCli r = LancerCli({QStringLiteral("--no"), QStringLiteral("open-check"), chemin});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.erreurs.contains(QStringLiteral("Le dossier « Atelier.qzm » est endommagé : ")), qPrintable(r.erreurs));
        QCOMPARE(empreintes(sauvegardes(chemin)), copies);
        QCOMPARE(empreintes(QFileInfo(chemin).absolutePath()).value(QStringLiteral("Atelier.qzm")), dossier);
        QVERIFY(!QFile::exists(chemin + QChar('_')));

        r = LancerCli({QStringLiteral("check"), chemin});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.sortie.startsWith(QStringLiteral("fichier : ")), qPrintable(r.sortie));

        // Refused again on the same day: the copies read in between do not count as a check.
        r = LancerCli({QStringLiteral("--no"), QStringLiteral("open-check"), chemin});
        QCOMPARE(r.code, 1);

        r = LancerCli({QStringLiteral("--yes"), QStringLiteral("open-check"), chemin});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QStringList secours = QDir(QFileInfo(chemin).absolutePath()).entryList({QStringLiteral("Atelier - copie de secours *.qzm")});
        QCOMPARE(secours.size(), 1);
        QCOMPARE(LancerCli({QStringLiteral("check"), QDir(QFileInfo(chemin).absolutePath()).filePath(secours[0])}).code, 0);
        QCOMPARE(empreintes(QFileInfo(chemin).absolutePath()).value(QStringLiteral("Atelier.qzm")), dossier);
    }

    // A backup that cannot be written whole (a file size limit stands for a full disk) is
    // told, leaves no piece behind, and the copies of the rotation stay as they were.
    void sauvegardeSurDisquePlein()
    {
        const QString chemin = nouveauDossier(QStringLiteral("plein"));
        QVERIFY(!chemin.isEmpty());
        const QDir copiesDir(sauvegardes(chemin));
        for (const QString &mensuelle : copiesDir.entryList({QStringLiteral("* - *")}))
            QVERIFY(QFile::remove(copiesDir.filePath(mensuelle)));
        const auto copies = empreintes(copiesDir.path());
        vieillirCopieDuJour(chemin); // after reading the copies, which counts as an access of today
        const qint64 limite = QFileInfo(chemin).size() / 1024 / 2; // in blocks of 1024 bytes
        QVERIFY(limite > 0);

        // An ignored SIGXFSZ stays ignored through exec: writes past the limit then fail with EFBIG.
        const ResultatCli r = Lancer(QStringLiteral("/bin/bash"),
                                     {QStringLiteral("-c"), QStringLiteral("trap '' XFSZ; ulimit -f %1; exec \"$0\" open-check \"$1\"").arg(limite),
                                      QStringLiteral(QUILLET_CLI), chemin});
        QVERIFY2(r.erreurs.contains(QStringLiteral("Erreur lors de la sauvegarde automatique")), qPrintable(r.erreurs));
        QCOMPARE(empreintes(copiesDir.path()), copies);
        QVERIFY(!QFile::exists(chemin + QChar('_')));
        for (const QString &f : QDir(QFileInfo(chemin).absolutePath()).entryList(QDir::Files))
            QVERIFY2(!f.contains(QStringLiteral(".qzm_.")), qPrintable(f)); // no piece of a temporary copy
        QCOMPARE(LancerCli({QStringLiteral("check"), chemin}).code, 0);
    }

private:
    // A copy of the model dossier in a folder of its own, opened once so that it has its copies.
    QString nouveauDossier(const QString &nom)
    {
        const QString chemin = m_dir.filePath(nom + QStringLiteral("/Atelier.qzm"));
        QDir().mkpath(QFileInfo(chemin).absolutePath());
        if (!QFile::copy(m_modele, chemin))
            return {};
        const ResultatCli r = LancerCli({QStringLiteral("open-check"), chemin});
        return r.code == 0 ? chemin : QString();
    }

    QTemporaryDir m_dir;
    QString m_modele;
    int m_compteur = 0;
};

QTEST_GUILESS_MAIN(TstCliControle)
#include "tst_cli_controle.moc"
