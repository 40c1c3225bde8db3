// Tab moves through the controls of a tab in reading order: down each column of frames,
// the columns from left to right.
#include "gui/app/frmdef.h"

#include <QWidget>

namespace mv {

// Builds one chain of object names per tab. Each widget that is found is linked after the
// previously found one, and a missing name is skipped without breaking the chain: if txtPfad were
// absent, txtJahr would link straight to cmdSpeichern.
void frmDef::setTabOrders() {
    QStringList settings{QStringLiteral("txtJahr"), QStringLiteral("txtPfad"),
                         QStringLiteral("cmdSpeichern")};
    // The check boxes go in index order, which in the settings layout means down the first column
    // of six and then down the second.
    for (int i = 0; i < 12; ++i)
        settings << QStringLiteral("chkFeiertage_%1").arg(i);
    // The settings chain goes on with the trusted-application frame, the appearance controls and
    // then the further-days editor, ending with its list.
    settings << QStringLiteral("txtDomainPfad") << QStringLiteral("cmdDomainPfadWählen")
             << QStringLiteral("cmdTAppErzeugen") << QStringLiteral("cmdTAppLöschen")
             << QStringLiteral("chkFeiertageAlsNotiz") << QStringLiteral("txtDarstellungVon")
             << QStringLiteral("txtDarstellungBis") << QStringLiteral("txtDarstellungOrt")
             << QStringLiteral("chkGanztägig") << QStringLiteral("txtStandartVon")
             << QStringLiteral("txtStandartBis") << QStringLiteral("txtStandartOrt")
             << QStringLiteral("chkGanztägigTermin") << QStringLiteral("chkStandartAkt")
             << QStringLiteral("txtDatum") << QStringLiteral("txtBezeichnung")
             << QStringLiteral("optEintragenIn_0") << QStringLiteral("optEintragenIn_1")
             << QStringLiteral("txtTerminVon") << QStringLiteral("txtTerminBis")
             << QStringLiteral("txtTerminOrt") << QStringLiteral("cmdHinzu")
             << QStringLiteral("cmdLöschen") << QStringLiteral("lvWeitereTage");
    const QStringList users{
        QStringLiteral("cmdListAdressen"),     QStringLiteral("lstAddressBookEntries"),
        QStringLiteral("cmdAdresseWählen"),    QStringLiteral("cmdAdresseEntfernen"),
        QStringLiteral("cmdAlleAdressen"),     QStringLiteral("lvAdressen"),
        QStringLiteral("cmdBenutzerSpeichern")};
    // lvVerarbeitung is not in the action chain because it takes focus only by click.
    const QStringList action{QStringLiteral("cmdEintragen"), QStringLiteral("cmdDefinitionsDatei"),
                             QStringLiteral("cmddeleteall"), QStringLiteral("cmdProtokoll")};
    // previous is reset for each chain, so the last widget of one tab is never linked to the first
    // of the next.
    for (const QStringList& chain : {settings, users, action}) {
        QWidget* previous = nullptr;
        for (const QString& name : chain) {
            auto* w = findChild<QWidget*>(name);
            if (!w)
                continue;
            if (previous)
                setTabOrder(previous, w);
            previous = w;
        }
    }
}

} // namespace mv
