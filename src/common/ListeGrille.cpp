/*
 * A flat table model for editable grids. Each row holds typed cell values, per-cell and row-wide
 * role overrides, an optional group extent, and hidden, folded and out-of-totals flags. Values
 * arriving through setData or definirValeur are converted by convertir to the column's stored
 * type, and texte renders them unless a DisplayRole override is set. Two caches, the
 * row-to-heading index and the footer texts, are dropped on structural or value changes and
 * rebuilt on demand; MiseAJour wraps batches in one model reset. TProxyGrille keeps the rows
 * estAffichee accepts, sorts on RoleTri and refilters on affichageModifie.
 */
#include "common/ListeGrille.h"

#include "common/DateTime.h"
#include "common/Nombres.h"
#include "common/Textes.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Rounds to a whole unit first, then divides by the fixed-point scale, so the result is an exact
// count of whole units.
qlonglong unites(Currency c)
{
    return qlonglong(ArrondiUnite(c).raw() / Currency::Echelle);
}

// Only true floating types qualify; integers and strings take the other paths in convertir.
bool estDecimalFlottant(const QVariant &v)
{
    const int t = v.typeId();
    return t == QMetaType::Double || t == QMetaType::Float;
}

// Keys are Colonne0, Colonne1 and so on within each section; reading stops at the first missing
// one.
const QString cleLargeur = QStringLiteral("Colonne%1");

} // namespace

// Only Entier and Decimal columns ever total. An explicit setting wins. Auto totals integer
// columns as integers and decimal columns as money, except decimal columns edited with Spin or
// Bouton, which get no total.
TotalColonne ColonneGrille::totalEffectif() const
{
    if (type != TypeColonne::Entier && type != TypeColonne::Decimal)
        return TotalColonne::Aucun;
    if (total != TotalColonne::Auto)
        return total;
    if (type == TypeColonne::Entier)
        return TotalColonne::Entier;
    if (editeur == EditeurColonne::Spin || editeur == EditeurColonne::Bouton)
        return TotalColonne::Aucun;
    return TotalColonne::Monnaie;
}

// Matches the remembered fold states to headings from the end backwards, skipping headings in
// [debut, debut+nombre) when nombre > 0, so rows added there keep their own state. Example: states
// {a,b}, headings {0,3,5}, debut 3, nombre 1: heading 5 gets b, heading 3 is skipped and heading 0
// gets a. Surplus headings at the start get no state; surplus states at the start are dropped.
QList<QPair<int, bool>> ApparierNoeuds(const QList<bool> &memorises, const QList<int> &groupes,
                                       int debut, int nombre)
{
    QList<QPair<int, bool>> paires;
    qsizetype reste = memorises.size();
    for (qsizetype i = groupes.size() - 1; i >= 0 && reste > 0; --i) {
        const int g = groupes[i];
        if (nombre > 0 && g >= debut && g < debut + nombre)
            continue;
        --reste;
        paires.prepend({g, memorises[reste]});
    }
    return paires;
}

// The widths live in the application's configuration folder, shared by all dossiers.
QString CheminParamAffichage()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("ParamAffichage.ini"));
}

// An empty section reads nothing and gives an empty list.
QList<int> LireLargeursColonnes(const QString &section)
{
    QList<int> largeurs;
    if (section.isEmpty())
        return largeurs;
    QSettings s(CheminParamAffichage(), QSettings::IniFormat);
    s.beginGroup(section);
    for (int i = 0;; ++i) {
        const QVariant v = s.value(cleLargeur.arg(i));
        bool ok = false;
        const int l = v.toInt(&ok);
        // A damaged entry ends the list: the columns after it keep their width.
        if (!v.isValid() || !ok || l < 0)
            break;
        largeurs.append(l);
    }
    return largeurs;
}

// An empty section writes nothing; otherwise the whole section is replaced, and sync writes it out
// at once.
void EcrireLargeursColonnes(const QString &section, const QList<int> &largeurs)
{
    if (section.isEmpty())
        return;
    const QString chemin = CheminParamAffichage();
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QSettings s(chemin, QSettings::IniFormat);
    s.remove(section); // a grid that lost columns leaves no stale widths behind
    s.beginGroup(section);
    for (qsizetype i = 0; i < largeurs.size(); ++i)
        s.setValue(cleLargeur.arg(i), largeurs[i]);
    s.endGroup();
    s.sync();
}

// ---------------------------------------------------------------------------

TModeleGrille::TModeleGrille(QList<ColonneGrille> colonnes, QObject *parent)
    : QAbstractTableModel(parent), m_colonnes(std::move(colonnes))
{
}

TModeleGrille::~TModeleGrille() = default;

// The model is flat: a valid parent has no rows and no columns.
int TModeleGrille::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : nombreLignes();
}

int TModeleGrille::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : nombreColonnes();
}

// A new row has one empty cell per column, so indexing a cell by any column number below
// nombreColonnes stays in range.
TModeleGrille::Ligne TModeleGrille::nouvelleLigne() const
{
    Ligne l;
    l.cellules.resize(static_cast<size_t>(nombreColonnes()));
    return l;
}

// Brings a value to the column's stored type: QString for Texte, qlonglong for Entier, Currency
// for Decimal, QDate for Date and bool for Case. An invalid, null or unreadable value becomes an
// invalid QVariant, which is an empty cell.
QVariant TModeleGrille::convertir(int colonne, const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (m_colonnes[colonne].type) {
    case TypeColonne::Texte:
        return v.toString();
    case TypeColonne::Entier: {
        // Currency and floating-point input are rounded to whole units through ArrondiUnite before
        // being stored as an integer.
        if (v.metaType() == QMetaType::fromType<Currency>())
            return unites(v.value<Currency>());
        if (estDecimalFlottant(v))
            return unites(Currency::fromDouble(v.toDouble()));
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    case TypeColonne::Decimal: {
        if (v.metaType() == QMetaType::fromType<Currency>())
            return v;
        if (estDecimalFlottant(v))
            return QVariant::fromValue(Currency::fromDouble(v.toDouble()));
        // A string that Currency::fromString refuses leaves the cell empty rather than falling
        // back to toLongLong.
        if (v.typeId() == QMetaType::QString) {
            Currency c;
            return Currency::fromString(v.toString(), c) ? QVariant::fromValue(c) : QVariant();
        }
        // Plain integers are taken as that many whole units.
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        return ok ? QVariant::fromValue(Currency::fromUnits(n)) : QVariant();
    }
    case TypeColonne::Date: {
        QDate d;
        if (v.metaType() == QMetaType::fromType<TDateTime>()) {
            const TDateTime t = v.value<TDateTime>();
            // A zero TDateTime means "no date", so it gives an empty cell rather than 30 December
            // 1899.
            d = t.isZero() ? QDate() : t.toDate();
        } else if (v.typeId() == QMetaType::QDate) {
            d = v.toDate();
        } else if (v.typeId() == QMetaType::QDateTime) {
            d = v.toDateTime().date();
        } else if (v.typeId() == QMetaType::QString) {
            const QString t = v.toString().trimmed();
            // dd/MM/yyyy, the grid's own display format, is tried before ISO yyyy-MM-dd.
            d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
            if (!d.isValid())
                d = QDate::fromString(t, Qt::ISODate);
        } else {
            // Any other value is read as a TDateTime day count; 0 again means no date.
            bool ok = false;
            const double jours = v.toDouble(&ok);
            if (ok && jours != 0.0)
                d = TDateTime(jours).toDate();
        }
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case TypeColonne::Case:
        return v.toBool();
    }
    return {};
}

// Renders a stored value as the grid shows it. An empty value gives an empty string in every
// column, and a Case column has no text because its state goes through CheckStateRole.
QString TModeleGrille::texteFormate(int colonne, const QVariant &v) const
{
    if (!v.isValid())
        return {};
    switch (m_colonnes[colonne].type) {
    case TypeColonne::Texte:
        return v.toString();
    case TypeColonne::Entier:
        return MontantEntier(Currency::fromUnits(v.toLongLong()));
    case TypeColonne::Decimal:
        return MontantTexte(v.value<Currency>());
    case TypeColonne::Date:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case TypeColonne::Case:
        return {};
    }
    return {};
}

// A role set on the cell wins over the same role set row-wide with definirRole(ligne, -1, ...).
QVariant TModeleGrille::roleCellule(int ligne, int colonne, int role) const
{
    const Ligne &l = m_lignes[static_cast<size_t>(ligne)];
    const QVariant v = l.cellules[static_cast<size_t>(colonne)].roles.value(role);
    return v.isValid() ? v : l.roles.value(role);
}

QVariant TModeleGrille::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !celluleValide(index.row(), index.column()))
        return {};
    const int l = index.row();
    const int c = index.column();
    const ColonneGrille &col = m_colonnes[c];
    const QVariant v = m_lignes[static_cast<size_t>(l)].cellules[static_cast<size_t>(c)].valeur;
    switch (role) {
    case Qt::DisplayRole:
        return col.type == TypeColonne::Case ? QVariant() : QVariant(texte(l, c));
    case Qt::EditRole:
        // Editors work on doubles; setData brings them back to Currency.
        if (col.type == TypeColonne::Decimal && v.isValid())
            return v.value<Currency>().toDouble();
        return v;
    case Qt::CheckStateRole:
        if (col.type == TypeColonne::Case)
            return estCochee(l, c) ? Qt::Checked : Qt::Unchecked;
        // A non-Case column can still carry a check state set with definirRole.
        return roleCellule(l, c, role);
    case Qt::TextAlignmentRole: {
        // An alignment set with definirRole overrides the type's default.
        const QVariant a = roleCellule(l, c, role);
        if (a.isValid())
            return a;
        switch (col.type) {
        case TypeColonne::Entier:
        case TypeColonne::Decimal:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        case TypeColonne::Case:
            return int(Qt::AlignCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    case RoleTri:
        switch (col.type) {
        case TypeColonne::Texte:
            // Same order whatever the system's collation: accents and case ignored.
            return NormaliserRecherche(texte(l, c));
        case TypeColonne::Entier:
            return v;
        case TypeColonne::Decimal:
            // Decimals sort on the raw fixed-point integer and dates on the Julian day, so both
            // sort as numbers; empty cells give an invalid value.
            return v.isValid() ? QVariant(qlonglong(v.value<Currency>().raw())) : QVariant();
        case TypeColonne::Date:
            return v.isValid() ? QVariant(qlonglong(v.toDate().toJulianDay())) : QVariant();
        case TypeColonne::Case:
            return int(estCochee(l, c));
        }
        return {};
    case RoleNiveau:
        // 0 for an ordinary row, 1 for a heading and 2 for a row inside a group; a heading that
        // lies inside another group still reports 1.
        return estGroupe(l) ? 1 : (groupeDe(l) >= 0 ? 2 : 0);
    case RoleReplie:
        return estReplie(l);
    case RoleType:
        return int(col.type);
    default:
        return roleCellule(l, c, role);
    }
}

Qt::ItemFlags TModeleGrille::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !celluleValide(index.row(), index.column()))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const ColonneGrille &col = m_colonnes[index.column()];
    const QVariant modifiable = roleCellule(index.row(), index.column(), RoleModifiable);
    // An explicit RoleModifiable of false leaves the cell selectable but neither checkable nor
    // editable; when it is unset, the column decides.
    if (modifiable.isValid() && !modifiable.toBool())
        return f;
    if (col.type == TypeColonne::Case)
        f |= Qt::ItemIsUserCheckable;
    else if (col.editeur != EditeurColonne::Aucun)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TModeleGrille::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !celluleValide(index.row(), index.column()))
        return false;
    const int l = index.row();
    const int c = index.column();
    const ColonneGrille &col = m_colonnes[c];
    // Folding works from any cell of a heading row and is not subject to the editable flags.
    if (role == RoleReplie) {
        if (!estGroupe(l))
            return false;
        replier(l, value.toBool());
        return true;
    }
    // Writes are refused unless flags() allows them, so RoleModifiable and the column's editor
    // also apply on this path.
    if (!(flags(index) & (Qt::ItemIsUserCheckable | Qt::ItemIsEditable)))
        return false;
    QVariant nouvelle;
    // Each column type accepts a single role: Case only CheckStateRole, the others only EditRole.
    // Any other pairing fails.
    if (role == Qt::CheckStateRole && col.type == TypeColonne::Case)
        nouvelle = value.toInt() == Qt::Checked;
    else if (role == Qt::EditRole && col.type != TypeColonne::Case)
        nouvelle = convertir(c, value);
    else
        return false;
    // An equal value counts as success but emits nothing, so celluleModifiee fires only on real
    // changes.
    if (nouvelle == valeur(l, c))
        return true;
    changerValeur(l, c, nouvelle);
    // celluleModifiee comes only from this path; definirValeur and cocher change values without
    // emitting it.
    if (!notificationsSuspendues())
        emit celluleModifiee(l, c);
    return true;
}

QVariant TModeleGrille::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < nombreColonnes())
        return m_colonnes[section].titre;
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Appends one empty row and returns its index.
int TModeleGrille::ajouterLigne()
{
    insererLignes(nombreLignes(), 1);
    return nombreLignes() - 1;
}

// ligne is clamped to [0, row count]. A heading above ligne whose range reaches it (ligne <= h +
// etendue) grows by nombre. Example: a heading at 2 with etendue 3 covers rows 3 to 5. Inserting 2
// rows at 5 makes etendue 5, covering 3 to 7, while inserting at 6 leaves it at 3.
void TModeleGrille::insererLignes(int ligne, int nombre)
{
    if (nombre <= 0)
        return;
    ligne = std::clamp(ligne, 0, nombreLignes());
    for (int h = 0; h < ligne; ++h) {
        Ligne &g = m_lignes[static_cast<size_t>(h)];
        if (g.etendue > 0 && ligne <= h + g.etendue)
            g.etendue += nombre;
    }
    // Inside a MiseAJour, the reset it opened covers the change, so no insert notifications are
    // sent.
    if (m_misesAJour == 0)
        beginInsertRows(QModelIndex(), ligne, ligne + nombre - 1);
    std::vector<Ligne> nouvelles;
    nouvelles.reserve(static_cast<size_t>(nombre));
    for (int i = 0; i < nombre; ++i)
        nouvelles.push_back(nouvelleLigne());
    m_lignes.insert(m_lignes.begin() + ligne, std::make_move_iterator(nouvelles.begin()),
                    std::make_move_iterator(nouvelles.end()));
    invaliderGroupes(); // before the views hear of the rows and ask for them
    if (m_misesAJour == 0)
        endInsertRows();
    invaliderPied();
}

// nombre is cut to the rows that exist. Each heading above ligne loses as many rows as the deleted
// range overlaps its own range. Example: a heading at 2 with etendue 5 covers rows 3 to 7.
// Deleting 3 rows from 6 gives fin 7 and derniere 8, so it loses min(7,8)-6+1 = 2 rows, leaving
// etendue 3.
void TModeleGrille::supprimerLignes(int ligne, int nombre)
{
    if (!ligneValide(ligne) || nombre <= 0)
        return;
    nombre = std::min(nombre, nombreLignes() - ligne);
    const int derniere = ligne + nombre - 1;
    for (int h = 0; h < ligne; ++h) {
        Ligne &g = m_lignes[static_cast<size_t>(h)];
        const int fin = h + g.etendue;
        if (g.etendue > 0 && fin >= ligne)
            g.etendue -= std::min(fin, derniere) - ligne + 1;
    }
    if (m_misesAJour == 0)
        beginRemoveRows(QModelIndex(), ligne, derniere);
    m_lignes.erase(m_lignes.begin() + ligne, m_lignes.begin() + ligne + nombre);
    invaliderGroupes();
    if (m_misesAJour == 0)
        endRemoveRows();
    invaliderPied();
}

// Drops every row, headings included; the columns, the totals settings and the remembered fold
// states remain.
void TModeleGrille::vider()
{
    if (m_misesAJour == 0)
        beginResetModel();
    m_lignes.clear();
    invaliderGroupes();
    if (m_misesAJour == 0)
        endResetModel();
    invaliderPied();
}

QVariant TModeleGrille::valeur(int ligne, int colonne) const
{
    if (!celluleValide(ligne, colonne))
        return {};
    return m_lignes[static_cast<size_t>(ligne)].cellules[static_cast<size_t>(colonne)].valeur;
}

void TModeleGrille::definirValeur(int ligne, int colonne, const QVariant &v)
{
    if (celluleValide(ligne, colonne))
        changerValeur(ligne, colonne, convertir(colonne, v));
}

// Reads a cell as money: a Currency as stored, anything else convertible to an integer as that
// many whole units, and otherwise a default Currency.
Currency TModeleGrille::montant(int ligne, int colonne) const
{
    const QVariant v = valeur(ligne, colonne);
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>();
    return v.isValid() && v.canConvert<qlonglong>() ? Currency::fromUnits(v.toLongLong()) : Currency();
}

// Stores v as given, with no conversion, so callers convert first. Each change notifies the views
// for that one cell and drops the footer cache.
void TModeleGrille::changerValeur(int ligne, int colonne, const QVariant &v)
{
    m_lignes[static_cast<size_t>(ligne)].cellules[static_cast<size_t>(colonne)].valeur = v;
    signalerCellules(ligne, ligne, colonne);
    invaliderPied();
}

// The text replaces the formatted value for display, search and text sorting, while totals and
// EditRole keep using the stored value.
void TModeleGrille::definirTexte(int ligne, int colonne, const QString &t)
{
    definirRole(ligne, colonne, Qt::DisplayRole, t);
}

QString TModeleGrille::texte(int ligne, int colonne) const
{
    if (!celluleValide(ligne, colonne))
        return {};
    const QVariant force = m_lignes[static_cast<size_t>(ligne)].cellules[static_cast<size_t>(colonne)]
                               .roles.value(Qt::DisplayRole);
    return force.isValid() ? force.toString() : texteFormate(colonne, valeur(ligne, colonne));
}

// colonne -1 targets the row-wide roles that roleCellule falls back to; an invalid v removes the
// override. With -1, the notification covers the whole row.
void TModeleGrille::definirRole(int ligne, int colonne, int role, const QVariant &v)
{
    if (!ligneValide(ligne) || colonne < -1 || colonne >= nombreColonnes())
        return;
    Ligne &l = m_lignes[static_cast<size_t>(ligne)];
    QMap<int, QVariant> &roles = colonne < 0 ? l.roles : l.cellules[static_cast<size_t>(colonne)].roles;
    if (v.isValid())
        roles.insert(role, v);
    else
        roles.remove(role);
    signalerCellules(ligne, ligne, colonne);
}

bool TModeleGrille::estCochee(int ligne, int colonne) const
{
    return valeur(ligne, colonne).toBool();
}

void TModeleGrille::cocher(int ligne, int colonne, bool coche)
{
    if (celluleValide(ligne, colonne) && estCochee(ligne, colonne) != coche)
        changerValeur(ligne, colonne, coche);
}

// Exactly the listed rows end up checked and every other row unchecked, hidden rows included;
// invalid indices are skipped.
void TModeleGrille::cocherLignes(int colonne, const QList<int> &lignes)
{
    if (colonne < 0 || colonne >= nombreColonnes())
        return;
    for (Ligne &l : m_lignes)
        l.cellules[static_cast<size_t>(colonne)].valeur = false;
    for (const int l : lignes)
        if (ligneValide(l))
            m_lignes[static_cast<size_t>(l)].cellules[static_cast<size_t>(colonne)].valeur = true;
    signalerCellules(0, nombreLignes() - 1, colonne);
    invaliderPied();
}

// Hidden rows keep their state, so after a search only the matching rows change; rows inside a
// folded group are not hidden and do change.
void TModeleGrille::cocherTout(int colonne, bool coche)
{
    if (colonne < 0 || colonne >= nombreColonnes())
        return;
    for (Ligne &l : m_lignes)
        if (!l.masquee)
            l.cellules[static_cast<size_t>(colonne)].valeur = coche;
    signalerCellules(0, nombreLignes() - 1, colonne);
    invaliderPied();
}

void TModeleGrille::inverserCoches(int colonne)
{
    if (colonne < 0 || colonne >= nombreColonnes())
        return;
    for (Ligne &l : m_lignes)
        if (!l.masquee) {
            QVariant &v = l.cellules[static_cast<size_t>(colonne)].valeur;
            v = !v.toBool();
        }
    signalerCellules(0, nombreLignes() - 1, colonne);
    invaliderPied();
}

// The extent is clamped so a group never runs past the last row. An extent of 0 ends the group and
// clears its folded flag.
void TModeleGrille::definirGroupe(int ligne, int etendue)
{
    if (!ligneValide(ligne))
        return;
    Ligne &l = m_lignes[static_cast<size_t>(ligne)];
    const int ancienne = l.etendue;
    l.etendue = std::clamp(etendue, 0, nombreLignes() - 1 - ligne);
    if (l.etendue == ancienne)
        return;
    if (l.etendue == 0)
        l.replie = false;
    invaliderGroupes();
    // Notifies every row covered by the old or the new extent, whichever is larger.
    signalerCellules(ligne, ligne + std::max(ancienne, l.etendue));
    signalerAffichage();
}

bool TModeleGrille::estGroupe(int ligne) const
{
    return ligneValide(ligne) && m_lignes[static_cast<size_t>(ligne)].etendue > 0;
}

int TModeleGrille::etendueGroupe(int ligne) const
{
    return ligneValide(ligne) ? m_lignes[static_cast<size_t>(ligne)].etendue : 0;
}

// Maps each row to the heading of the group covering it, or -1 when none does; where ranges
// overlap, the later heading wins because it writes last. Example: six rows with headings at 0
// (etendue 2) and 4 (etendue 1) give {-1,0,0,-1,-1,4}. Built on first use after invaliderGroupes.
const std::vector<int> &TModeleGrille::indexGroupes() const
{
    if (!m_groupeDe) {
        std::vector<int> g(m_lignes.size(), -1);
        for (size_t h = 0; h < m_lignes.size(); ++h) {
            const size_t fin = std::min(m_lignes.size() - 1, h + static_cast<size_t>(m_lignes[h].etendue));
            for (size_t r = h + 1; r <= fin; ++r)
                g[r] = static_cast<int>(h);
        }
        m_groupeDe = std::move(g);
    }
    return *m_groupeDe;
}

int TModeleGrille::groupeDe(int ligne) const
{
    return ligneValide(ligne) ? indexGroupes()[static_cast<size_t>(ligne)] : -1;
}

QList<int> TModeleGrille::lignesGroupes() const
{
    QList<int> g;
    for (int l = 0; l < nombreLignes(); ++l)
        if (m_lignes[static_cast<size_t>(l)].etendue > 0)
            g.append(l);
    return g;
}

bool TModeleGrille::estReplie(int ligne) const
{
    return estGroupe(ligne) && m_lignes[static_cast<size_t>(ligne)].replie;
}

// Folding sets no row's hidden flag: estAffichee reads the heading's flag, and signalerAffichage
// makes the proxy filter again.
void TModeleGrille::replier(int ligne, bool replie)
{
    if (!estGroupe(ligne) || estReplie(ligne) == replie)
        return;
    m_lignes[static_cast<size_t>(ligne)].replie = replie;
    signalerCellules(ligne, ligne);
    signalerAffichage();
    if (!notificationsSuspendues())
        emit noeudBascule(ligne, replie);
}

// Every flag is set before any signal, so handlers of noeudBascule see the final state of every
// group.
void TModeleGrille::replierTout(bool replie)
{
    QList<int> changes;
    for (const int g : lignesGroupes()) {
        Ligne &l = m_lignes[static_cast<size_t>(g)];
        if (l.replie != replie) {
            l.replie = replie;
            changes.append(g);
        }
    }
    if (changes.isEmpty())
        return;
    signalerCellules(0, nombreLignes() - 1);
    signalerAffichage();
    if (!notificationsSuspendues())
        for (const int g : changes)
            emit noeudBascule(g, replie);
}

// States are kept in heading order, not by row number, so restaurerNoeuds can reapply them after
// rows are rebuilt, matching from the last heading.
void TModeleGrille::memoriserNoeuds()
{
    m_noeuds.clear();
    for (const int g : lignesGroupes())
        m_noeuds.append(m_lignes[static_cast<size_t>(g)].replie);
}

void TModeleGrille::restaurerNoeuds(int debut, int nombre)
{
    // States are set directly and announced once as a change of display, never as
    // group toggles: nothing reacts to each group.
    bool change = false;
    for (const auto &[g, replie] : ApparierNoeuds(m_noeuds, lignesGroupes(), debut, nombre)) {
        bool &etat = m_lignes[static_cast<size_t>(g)].replie;
        change = change || etat != replie;
        etat = replie;
    }
    if (change) {
        signalerCellules(0, nombreLignes() - 1);
        signalerAffichage();
    }
}

void TModeleGrille::masquerLigne(int ligne, bool masquee)
{
    if (!ligneValide(ligne) || m_lignes[static_cast<size_t>(ligne)].masquee == masquee)
        return;
    m_lignes[static_cast<size_t>(ligne)].masquee = masquee;
    // A search touches every row: the views filter again once, at its end.
    if (m_rechercheEnCours)
        m_affichageEnAttente = true;
    else
        signalerAffichage();
}

bool TModeleGrille::estMasquee(int ligne) const
{
    return ligneValide(ligne) && m_lignes[static_cast<size_t>(ligne)].masquee;
}

// A row is shown when it is not hidden and the heading that indexGroupes assigns to it is not
// folded; a folded heading row itself stays visible.
bool TModeleGrille::estAffichee(int ligne) const
{
    if (!ligneValide(ligne) || m_lignes[static_cast<size_t>(ligne)].masquee)
        return false;
    const int g = groupeDe(ligne);
    return g < 0 || !m_lignes[static_cast<size_t>(g)].replie;
}

void TModeleGrille::afficherToutesLignes()
{
    filtrer({});
}

// An empty predicate shows every row. Every row is reset in one pass, with a single display
// refresh at the end.
void TModeleGrille::filtrer(const Predicat &garder)
{
    for (int l = 0; l < nombreLignes(); ++l)
        m_lignes[static_cast<size_t>(l)].masquee = garder && !garder(l);
    signalerAffichage();
}

// While the flags are set, masquerLigne defers its refresh, so a search costs one refilter however
// many rows change, and none when nothing changed.
void TModeleGrille::rechercher(const QString &t)
{
    m_rechercheEnCours = true;
    m_affichageEnAttente = false;
    FiltrerTableau(*this, t);
    m_rechercheEnCours = false;
    if (m_affichageEnAttente)
        signalerAffichage();
}

// Entier and Decimal columns are searched as numbers, with spaces read as the no-break spaces of
// grouping.
bool TModeleGrille::estColonneNombre(int colonne) const
{
    if (colonne < 0 || colonne >= nombreColonnes())
        return false;
    const TypeColonne t = m_colonnes[colonne].type;
    return t == TypeColonne::Entier || t == TypeColonne::Decimal;
}

// The row stays visible; total() skips it.
void TModeleGrille::exclureDesTotaux(int ligne, bool exclue)
{
    if (!ligneValide(ligne))
        return;
    m_lignes[static_cast<size_t>(ligne)].horsTotaux = exclue;
    invaliderPied();
}

// The column at colonneLibelle shows "Total" instead of a sum; a value matching no column gives no
// label.
void TModeleGrille::activerTotaux(int colonneLibelle)
{
    m_totaux = true;
    m_colonneLibelle = colonneLibelle;
    invaliderPied();
}

// piedModifie is emitted here because invaliderPied emits only while totals are on.
void TModeleGrille::retirerTotaux()
{
    m_totaux = false;
    invaliderPied();
    emit piedModifie();
}

// Sums the rows that are neither hidden nor excluded; rows of folded groups still count, since
// folding does not hide them. The result is qlonglong for the Entier format and Currency for the
// Monnaie format. A Decimal column with the Entier format is rounded to whole units once, after
// summing.
QVariant TModeleGrille::total(int colonne) const
{
    if (colonne < 0 || colonne >= nombreColonnes())
        return {};
    const ColonneGrille &col = m_colonnes[colonne];
    const TotalColonne format = col.totalEffectif();
    if (format == TotalColonne::Aucun)
        return {};
    // Whole numbers add up as integers, decimals as exact fixed-point money.
    qint64 entiers = 0;
    Currency somme;
    for (int l = 0; l < nombreLignes(); ++l) {
        const Ligne &ligne = m_lignes[static_cast<size_t>(l)];
        if (ligne.masquee || ligne.horsTotaux)
            continue;
        const QVariant &v = ligne.cellules[static_cast<size_t>(colonne)].valeur;
        if (!v.isValid())
            continue;
        if (col.type == TypeColonne::Entier)
            entiers += v.toLongLong();
        else
            somme += v.value<Currency>();
    }
    if (col.type == TypeColonne::Entier)
        somme = Currency::fromUnits(entiers);
    if (format == TotalColonne::Entier)
        return col.type == TypeColonne::Entier ? qlonglong(entiers) : unites(somme);
    return QVariant::fromValue(somme);
}

// All footer texts are built together on the first request and kept until invaliderPied; columns
// without a total get an empty string.
QString TModeleGrille::textePied(int colonne) const
{
    if (!m_totaux || colonne < 0 || colonne >= nombreColonnes())
        return {};
    if (!m_pied) {
        QStringList textes;
        for (int c = 0; c < nombreColonnes(); ++c) {
            if (c == m_colonneLibelle) {
                textes.append(QStringLiteral("Total"));
                continue;
            }
            const QVariant t = total(c);
            if (t.metaType() == QMetaType::fromType<Currency>())
                textes.append(MontantTexte(t.value<Currency>()));
            else if (t.isValid())
                textes.append(MontantEntier(Currency::fromUnits(t.toLongLong())));
            else
                textes.append(QString());
        }
        m_pied = std::move(textes);
    }
    return m_pied->at(colonne);
}

// Nothing is sent inside a MiseAJour, because its closing reset covers the change. derniere is
// clamped to the last row, and colonne -1 means every column.
void TModeleGrille::signalerCellules(int premiere, int derniere, int colonne)
{
    if (m_misesAJour > 0 || premiere > derniere || nombreLignes() == 0)
        return;
    const int c0 = colonne < 0 ? 0 : colonne;
    const int c1 = colonne < 0 ? nombreColonnes() - 1 : colonne;
    emit dataChanged(index(premiere, c0), index(std::min(derniere, nombreLignes() - 1), c1));
}

void TModeleGrille::signalerAffichage()
{
    // The footer is dropped as well, because totals skip hidden rows.
    invaliderPied();
    if (m_misesAJour == 0)
        emit affichageModifie();
}

void TModeleGrille::invaliderPied()
{
    m_pied.reset();
    if (m_totaux && m_misesAJour == 0)
        emit piedModifie();
}

void TModeleGrille::invaliderGroupes()
{
    m_groupeDe.reset();
}

// Guards nest through a counter: only the outermost one begins and ends the reset, and only its
// destructor rebuilds the footer and notifies.
TModeleGrille::MiseAJour::MiseAJour(TModeleGrille &m) : m_modele(&m)
{
    if (m.m_misesAJour++ == 0)
        m.beginResetModel();
}

TModeleGrille::MiseAJour::~MiseAJour()
{
    if (!m_modele || --m_modele->m_misesAJour > 0)
        return;
    m_modele->endResetModel();
    m_modele->invaliderPied();
}

// ---------------------------------------------------------------------------

TProxyGrille::TProxyGrille(TModeleGrille &modele, QObject *parent)
    : QSortFilterProxyModel(parent), m_modele(modele)
{
    setSourceModel(&modele);
    setSortRole(TModeleGrille::RoleTri);
    // Hiding and folding are announced with affichageModifie rather than dataChanged, so the proxy
    // refilters its rows on that signal.
    connect(&modele, &TModeleGrille::affichageModifie, this, [this] { invalidateRowsFilter(); });
}

bool TProxyGrille::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // Rows come only from the flat top level, as estAffichee decides.
    return !sourceParent.isValid() && m_modele.estAffichee(sourceRow);
}

int TProxyGrille::ligneDonnees(int ligneVue) const
{
    // A view row out of range gives -1.
    const QModelIndex i = index(ligneVue, 0);
    return i.isValid() ? mapToSource(i).row() : -1;
}

int TProxyGrille::ligneVue(int ligneDonnees) const
{
    const QModelIndex i = mapFromSource(m_modele.index(ligneDonnees, 0));
    return i.isValid() ? i.row() : -1;
}

// Data rows in view order. After each folded heading come the non-hidden rows of its group, which
// the proxy leaves out, so those rows keep their place under their heading.
QList<int> TProxyGrille::lignesEnOrdre() const
{
    QList<int> lignes;
    for (int v = 0; v < rowCount(); ++v) {
        const int d = ligneDonnees(v);
        lignes.append(d);
        if (m_modele.estReplie(d))
            for (int r = d + 1; r <= d + m_modele.etendueGroupe(d); ++r)
                if (!m_modele.estMasquee(r))
                    lignes.append(r);
    }
    return lignes;
}

// In the same order as lignesEnOrdre, folded rows included; a checked row that a search has hidden
// is never returned.
QList<int> TProxyGrille::lignesCochees(int colonne) const
{
    QList<int> cochees;
    for (const int l : lignesEnOrdre())
        if (m_modele.estCochee(l, colonne))
            cochees.append(l);
    return cochees;
}
