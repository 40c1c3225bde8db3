/*
 * Builds two frames of settings: how holidays are entered, either as a note or with times and a
 * place, and a default appointment for further days. load and save move their values to and from
 * the settings, fillDayListInput hands the holiday part to the day list, and activeDefault gives
 * the default appointment while its switch is on. The whole-day switches fill their time fields
 * with 00:00 to 24:00 and lock them. While the default is active, its times and place are copied
 * into the appointment fields held in editor_.
 */
#include "gui/days/appearanceswitches.h"

#include "core/calendar/daylist.h"
#include "core/settings/settings.h"
#include "gui/app/controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QVBoxLayout>

namespace mv {

using namespace controls;

AppearanceSwitches::AppearanceSwitches(WindowMessages messages, AppointmentFields editor,
                                       QWidget* parent)
    : QWidget(parent), messages_(std::move(messages)), editor_(editor) {
    // Each frame gets a grid of rows holding a label, a field and a trailing label; column 3
    // stretches, so the fields keep their width at the left.
    auto* darstFeiertage = frame(QStringLiteral("frmDarstellungFeiertage"));
    chkFeiertageAlsNotiz_ = named<QCheckBox>(QStringLiteral("chkFeiertageAlsNotiz"));
    txtDarstellungVon_ = timeField(QStringLiteral("txtDarstellungVon"));
    txtDarstellungBis_ = timeField(QStringLiteral("txtDarstellungBis"));
    txtDarstellungOrt_ = field(QStringLiteral("txtDarstellungOrt"));
    chkGanztägig_ = named<QCheckBox>(QStringLiteral("chkGanztägig"));
    {
        auto* g = new QGridLayout(darstFeiertage);
        g->addWidget(chkFeiertageAlsNotiz_, 0, 0, 1, 3);
        g->addWidget(label(QStringLiteral("lblfeiertagevon")), 1, 0);
        g->addWidget(txtDarstellungVon_, 1, 1);
        g->addWidget(label(QStringLiteral("lbluhr_0")), 1, 2);
        g->addWidget(label(QStringLiteral("lblfeiertagebis")), 2, 0);
        g->addWidget(txtDarstellungBis_, 2, 1);
        g->addWidget(label(QStringLiteral("lbluhr_2")), 2, 2);
        g->addWidget(label(QStringLiteral("lblfeiertageort")), 3, 0);
        g->addWidget(txtDarstellungOrt_, 3, 1, 1, 3);
        g->addWidget(chkGanztägig_, 4, 0, 1, 3);
        g->setColumnStretch(3, 1);
    }

    auto* darstTermin = frame(QStringLiteral("frmDarstellungTermin"));
    txtStandartVon_ = timeField(QStringLiteral("txtStandartVon"));
    txtStandartBis_ = timeField(QStringLiteral("txtStandartBis"));
    txtStandartOrt_ = field(QStringLiteral("txtStandartOrt"));
    chkGanztägigTermin_ = named<QCheckBox>(QStringLiteral("chkGanztägigTermin"));
    chkStandartAkt_ = named<QCheckBox>(QStringLiteral("chkStandartAkt"));
    {
        auto* g = new QGridLayout(darstTermin);
        g->addWidget(label(QStringLiteral("lblStandardVon")), 0, 0);
        g->addWidget(txtStandartVon_, 0, 1);
        g->addWidget(label(QStringLiteral("lbluhr_1")), 0, 2);
        g->addWidget(label(QStringLiteral("lblStandardBis")), 1, 0);
        g->addWidget(txtStandartBis_, 1, 1);
        g->addWidget(label(QStringLiteral("lbluhr_3")), 1, 2);
        g->addWidget(label(QStringLiteral("lblStandardOrt")), 2, 0);
        g->addWidget(txtStandartOrt_, 2, 1, 1, 3);
        g->addWidget(chkGanztägigTermin_, 3, 0, 1, 4);
        g->addWidget(chkStandartAkt_, 4, 0, 1, 4);
        g->setColumnStretch(3, 1);
    }

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(darstFeiertage);
    v->addWidget(darstTermin);

    // clicked is sent only for the user's clicks and not for setChecked, so load calls the
    // handlers itself.
    connect(chkGanztägig_, &QCheckBox::clicked, this, &AppearanceSwitches::chkGanztägig_Click);
    connect(chkGanztägigTermin_, &QCheckBox::clicked, this,
            &AppearanceSwitches::chkGanztägigTermin_Click);
    connect(chkStandartAkt_, &QCheckBox::clicked, this, &AppearanceSwitches::chkStandartAkt_Click);
    // Pressing Return in a standard time field runs the same check and copy as leaving the field.
    connect(txtStandartVon_, &QLineEdit::returnPressed, this,
            &AppearanceSwitches::txtStandartVon_LostFocus);
    connect(txtStandartBis_, &QLineEdit::returnPressed, this,
            &AppearanceSwitches::txtStandartBis_LostFocus);
    // The holiday time fields are checked only when they lose focus; the holiday place field is
    // not watched.
    watchLostFocus(txtDarstellungVon_, [this] { txtDarstellungVon_LostFocus(); });
    watchLostFocus(txtDarstellungBis_, [this] { txtDarstellungBis_LostFocus(); });
    watchLostFocus(txtStandartVon_, [this] { txtStandartVon_LostFocus(); });
    watchLostFocus(txtStandartBis_, [this] { txtStandartBis_LostFocus(); });
    watchLostFocus(txtStandartOrt_, [this] { txtStandartOrt_LostFocus(); });
}

void AppearanceSwitches::load(const Settings& s) {
    // The texts are set first, because the click handlers below copy these fields into the editor
    // or overwrite the time fields.
    txtStandartVon_->setText(s.standardFrom);
    txtStandartBis_->setText(s.standardTo);
    txtStandartOrt_->setText(s.standardPlace);
    txtDarstellungVon_->setText(s.holidayFrom);
    txtDarstellungBis_->setText(s.holidayTo);
    txtDarstellungOrt_->setText(s.holidayPlace);

    chkGanztägig_->setChecked(s.holidayWholeDay);
    // Only a switch that is on runs its handler; a switch that is off leaves the fields as they
    // are.
    if (s.holidayWholeDay)
        chkGanztägig_Click();
    chkGanztägigTermin_->setChecked(s.standardWholeDay);
    if (s.standardWholeDay)
        chkGanztägigTermin_Click();
    chkStandartAkt_->setChecked(s.standardActive);
    // With the default active, its values go into the editor's fields at once.
    if (s.standardActive)
        chkStandartAkt_Click();
    chkFeiertageAlsNotiz_->setChecked(s.asNote);
}

// Writes every switch and field as it stands, including times that a whole-day switch has set to
// 00:00 and 24:00.
void AppearanceSwitches::save(SettingsToSave& s) const {
    s.asNote = chkFeiertageAlsNotiz_->isChecked();
    s.standardFrom = txtStandartVon_->text();
    s.standardTo = txtStandartBis_->text();
    s.standardPlace = txtStandartOrt_->text();
    s.holidayFrom = txtDarstellungVon_->text();
    s.holidayTo = txtDarstellungBis_->text();
    s.holidayPlace = txtDarstellungOrt_->text();
    s.holidayWholeDay = chkGanztägig_->isChecked();
    s.standardWholeDay = chkGanztägigTermin_->isChecked();
    s.standardActive = chkStandartAkt_->isChecked();
}

// Only the holiday part; the default appointment is not part of it.
void AppearanceSwitches::fillDayListInput(DayListInput& in) const {
    in.asNote = chkFeiertageAlsNotiz_->isChecked();
    in.holidayFrom = txtDarstellungVon_->text();
    in.holidayTo = txtDarstellungBis_->text();
    in.holidayPlace = txtDarstellungOrt_->text();
}

// Empty while the switch is off; otherwise the three texts as typed, and any of them may be empty.
std::optional<DefaultAppointment> AppearanceSwitches::activeDefault() const {
    if (!chkStandartAkt_->isChecked())
        return std::nullopt;
    return DefaultAppointment{txtStandartVon_->text(), txtStandartBis_->text(),
                              txtStandartOrt_->text()};
}

void AppearanceSwitches::txtDarstellungVon_LostFocus() {
    // checkTimeField checks this field against its partner field and returns an empty text when it
    // accepts the value. When it returns a message, the message is shown and this field is
    // cleared.
    const QString m = checkTimeField(txtDarstellungVon_, txtDarstellungBis_, messages_);
    if (m.isEmpty())
        return;
    messages_.box(QMessageBox::NoIcon, messages_.msg(Msg::TitleDateTime), m);
    txtDarstellungVon_->clear();
}

void AppearanceSwitches::txtDarstellungBis_LostFocus() {
    const QString m = checkTimeField(txtDarstellungBis_, txtDarstellungVon_, messages_);
    if (m.isEmpty())
        return;
    messages_.box(QMessageBox::NoIcon, QString::fromLatin1(kAppTitle), m);
    txtDarstellungBis_->clear();
}

// After a valid value, an active default copies it into the editor's start field; an empty value
// never overwrites that field.
void AppearanceSwitches::txtStandartVon_LostFocus() {
    const QString m = checkTimeField(txtStandartVon_, txtStandartBis_, messages_);
    if (!m.isEmpty()) {
        messages_.box(QMessageBox::Warning, QString::fromLatin1(kAppTitle), m);
        txtStandartVon_->clear();
        return;
    }
    if (chkStandartAkt_->isChecked() && !txtStandartVon_->text().isEmpty())
        editor_.from->setText(txtStandartVon_->text());
}

// Works like the start field, for the end field and the editor's end.
void AppearanceSwitches::txtStandartBis_LostFocus() {
    const QString m = checkTimeField(txtStandartBis_, txtStandartVon_, messages_);
    if (!m.isEmpty()) {
        messages_.box(QMessageBox::Warning, QString::fromLatin1(kAppTitle), m);
        txtStandartBis_->clear();
        return;
    }
    if (chkStandartAkt_->isChecked() && !txtStandartBis_->text().isEmpty())
        editor_.to->setText(txtStandartBis_->text());
}

// The place is not checked; it only goes into the editor while the default is active and the text
// is not empty.
void AppearanceSwitches::txtStandartOrt_LostFocus() {
    if (chkStandartAkt_->isChecked() && !txtStandartOrt_->text().isEmpty())
        editor_.place->setText(txtStandartOrt_->text());
}

// Turning it on sets the holiday times to 00:00 to 24:00 and locks them; turning it off unlocks
// them and keeps whatever they hold.
void AppearanceSwitches::chkGanztägig_Click() {
    const bool on = chkGanztägig_->isChecked();
    if (on) {
        txtDarstellungVon_->setText(QStringLiteral("00:00"));
        txtDarstellungBis_->setText(QStringLiteral("24:00"));
    }
    txtDarstellungVon_->setEnabled(!on);
    txtDarstellungBis_->setEnabled(!on);
}

// Turning it on locks the default's time fields at 00:00 to 24:00, and the editor's time fields as
// well when the default is active. Turning it off unlocks both sets, even when the default is
// inactive.
void AppearanceSwitches::chkGanztägigTermin_Click() {
    if (chkGanztägigTermin_->isChecked()) {
        txtStandartVon_->setText(QStringLiteral("00:00"));
        txtStandartBis_->setText(QStringLiteral("24:00"));
        txtStandartVon_->setEnabled(false);
        txtStandartBis_->setEnabled(false);
        if (chkStandartAkt_->isChecked()) {
            editor_.from->setEnabled(false);
            editor_.to->setEnabled(false);
        }
    } else {
        txtStandartVon_->setEnabled(true);
        txtStandartBis_->setEnabled(true);
        editor_.from->setEnabled(true);
        editor_.to->setEnabled(true);
    }
    // An active default then pushes the new times into the editor.
    if (chkStandartAkt_->isChecked())
        chkStandartAkt_Click();
}

// Turning it off only unlocks the editor's time fields and leaves their text. Turning it on with
// whole day writes 00:00 and 24:00 into the editor and locks them; without whole day, only
// non-empty default times are copied. A non-empty place is copied in both cases.
void AppearanceSwitches::chkStandartAkt_Click() {
    if (!chkStandartAkt_->isChecked()) {
        editor_.from->setEnabled(true);
        editor_.to->setEnabled(true);
        return;
    }
    if (chkGanztägigTermin_->isChecked()) {
        editor_.from->setText(QStringLiteral("00:00"));
        editor_.to->setText(QStringLiteral("24:00"));
        editor_.from->setEnabled(false);
        editor_.to->setEnabled(false);
    } else {
        if (!txtStandartVon_->text().isEmpty())
            editor_.from->setText(txtStandartVon_->text());
        if (!txtStandartBis_->text().isEmpty())
            editor_.to->setText(txtStandartBis_->text());
    }
    if (!txtStandartOrt_->text().isEmpty())
        editor_.place->setText(txtStandartOrt_->text());
}

} // namespace mv
