/*
 * Asks for the interface language, holiday country and holiday region in a modal dialog and keeps
 * the answer for the caller to read. The constructor builds the combo boxes and buttons, lays them
 * out and connects them. It then calls Form_Load, which puts the message table's texts on the
 * title and labels and preselects the current language and country. The region box holds only its
 * no-region entry until the caller passes regions to setRegions. OK fills the chosen values and
 * accepts only when both boxes show a text; until then the chosen getters stay empty.
 */
#include "gui/ui/frmlanguage.h"

#include "core/ui/messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace mv {

frmlanguage::frmlanguage(QWidget* parent, const MessageTable& messages, Language currentLanguage,
                         Country currentCountry)
    : QDialog(parent), currentLanguage_(currentLanguage),
      currentCountry_(std::move(currentCountry)) {
    setObjectName(QStringLiteral("frmlanguage"));
    setWindowTitle(QStringLiteral("Sprache/Land"));
    setModal(true);
    // The default shows the box over this dialog; setMessageBox swaps in another function, so a
    // test can answer the prompt without a real window.
    messageBox_ = [this](const MessageRequest& r) { return showMessageBox(this, r); };

    Label1 = new QLabel(QStringLiteral("Sprache:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cmbSprache = new QComboBox(this);
    cmbSprache->setObjectName(QStringLiteral("cmbSprache"));
    // Index 0 is German and 1 is English; Form_Load preselects by these indexes, and OK turns the
    // shown text back into a Language.
    cmbSprache->addItems({storedText(Language::German), storedText(Language::English)});
    Label1->setBuddy(cmbSprache);

    Label2 = new QLabel(QStringLiteral("Land:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    cmbLand = new QComboBox(this);
    cmbLand->setObjectName(QStringLiteral("cmbLand"));
    // Index 0 is Germany and 1 is USA; both Form_Load and cmbRegion_Change select by these
    // positions.
    cmbLand->addItems({Country::germany().storedText(), Country::usa().storedText()});
    Label2->setBuddy(cmbLand);

    Label3 = new QLabel(QStringLiteral("Region"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    cmbRegion = new QComboBox(this);
    cmbRegion->setObjectName(QStringLiteral("cmbRegion"));
    cmbRegion->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Label3->setBuddy(cmbRegion);
    // With an empty list and no current code, only the no-region entry exists, so OK yields an
    // empty region code.
    setRegions({}, QString());

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto* fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(cmbSprache, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(cmbLand, 1, 1);
    fields->addWidget(Label3, 2, 0);
    fields->addWidget(cmbRegion, 2, 1);
    fields->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(OKButton, &QPushButton::clicked, this, &frmlanguage::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmlanguage::CancelButton_Click);
    // activated is emitted only for a choice the user makes, so setCurrentIndex in setRegions
    // never changes the country box.
    connect(cmbRegion, &QComboBox::activated, this, &frmlanguage::cmbRegion_Change);

    // Runs last because it needs the widgets built above; it replaces the title and label texts
    // set here.
    Form_Load(messages);
}

void frmlanguage::setRegions(const QList<HolidayRegion>& regions, const QString& current) {
    cmbRegion->clear();
    // The no-region entry carries an empty string as its data, which OK returns as the region
    // code.
    cmbRegion->addItem(currentLanguage_ == Language::English ? QStringLiteral("(no region)")
                                                             : QStringLiteral("(keine Region)"),
                       QString());
    for (const HolidayRegion& r : regions)
        cmbRegion->addItem(r.code + QStringLiteral("  ") + r.name, r.code);
    // A current code absent from the list is added with the code as both text and data, so OK
    // hands it back unchanged instead of dropping it.
    if (!current.isEmpty() && cmbRegion->findData(current) < 0)
        cmbRegion->addItem(current, current);
    // findData returns -1 for a code not found, and std::max turns that into index 0, the
    // no-region entry.
    cmbRegion->setCurrentIndex(std::max(0, cmbRegion->findData(current)));
}

// The country follows a German or US region, so the boxes show that country's days.
void frmlanguage::cmbRegion_Change() {
    const QString code = cmbRegion->currentData().toString();
    // Only "DE" or a code starting with "DE-" matches, so a code such as "DEX" leaves the country
    // as it is; the US test works the same way.
    if (code == u"DE" || code.startsWith(QLatin1String("DE-")))
        cmbLand->setCurrentIndex(0);
    else if (code == u"US" || code.startsWith(QLatin1String("US-")))
        cmbLand->setCurrentIndex(1);
}

void frmlanguage::setMessageBox(MessageBoxFunction messageBox) {
    messageBox_ = std::move(messageBox);
}

void frmlanguage::Form_Load(const MessageTable& messages) {
    setWindowTitle(messages[Msg::Language] + QLatin1Char('/') + messages[Msg::Country]);
    Label1->setText(messages[Msg::Language]);
    Label2->setText(messages[Msg::Country]);

    // Every language other than English shows index 0.
    cmbSprache->setCurrentIndex(currentLanguage_ == Language::English ? 1 : 0);
    // "Östereich", which the dialog does not offer, is left unselected, so OK asks for a
    // choice; any other country shows "Deutschland".
    if (currentCountry_.isAustria())
        cmbLand->setCurrentIndex(-1);
    else
        cmbLand->setCurrentIndex(currentCountry_.isUsa() ? 1 : 0);
}

void frmlanguage::OKButton_Click() {
    // Index -1, set by Form_Load for Austria, gives an empty currentText, so OK cannot proceed
    // until a country is picked.
    if (cmbLand->currentText().isEmpty() || cmbSprache->currentText().isEmpty()) {
        messageBox_({QStringLiteral("Bitte vollständig ausfüllen"), QString::fromLatin1(kAppTitle),
                     QMessageBox::NoIcon, QMessageBox::Ok});
        // The dialog stays open and the chosen values stay unset.
        return;
    }
    chosenLanguage_ = languageFromStored(cmbSprache->currentText());
    chosenCountry_ = Country::fromStored(cmbLand->currentText());
    // An empty string here means no region; it is never left unset once OK gets this far.
    chosenRegion_ = cmbRegion->currentData().toString();
    // exec() returns Accepted, the only path that fills the chosen values.
    accept();
}

void frmlanguage::CancelButton_Click() {
    reject();
}

} // namespace mv
