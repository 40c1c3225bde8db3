#pragma once

#include "core/calendar/country.h"
#include "core/calendar/holidayrules.h"
#include "core/ui/language.h"
#include "gui/ui/messagebox.h"

#include <QDialog>
#include <QString>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace mv {

class MessageTable;

// Choice of interface language and holiday country. Applying the choice is the caller's
// business once exec() returned Accepted.
class frmlanguage : public QDialog {
    Q_OBJECT
public:
    frmlanguage(QWidget* parent, const MessageTable& messages, Language currentLanguage,
                Country currentCountry);

    // None until OK took a choice.
    std::optional<Language> chosenLanguage() const { return chosenLanguage_; }
    std::optional<Country> chosenCountry() const { return chosenCountry_; }
    // The region code chosen, empty for none.
    std::optional<QString> chosenRegion() const { return chosenRegion_; }

    // Offers the regions; a current code they do not know stays selectable as it is.
    void setRegions(const QList<HolidayRegion>& regions, const QString& current);

    void setMessageBox(MessageBoxFunction messageBox);

private:
    void Form_Load(const MessageTable& messages);
    void OKButton_Click();
    void CancelButton_Click();
    void cmbRegion_Change();

    Language currentLanguage_;
    Country currentCountry_;
    std::optional<Language> chosenLanguage_;
    std::optional<Country> chosenCountry_;
    std::optional<QString> chosenRegion_;
    MessageBoxFunction messageBox_;

    QLabel* Label1 = nullptr;
    QComboBox* cmbSprache = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cmbLand = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* cmbRegion = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
};

} // namespace mv
