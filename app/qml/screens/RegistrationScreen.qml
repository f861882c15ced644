import QtQuick
import QtQuick.Controls.Basic as C
import Zozurud 1.0
import "../components"
import "../signin"

// The sign-in screen: introduction, login by mobile number or login code,
// terms, the one-time code, and for a new student the details, language,
// board and grade pages. Every page is drawn from the controller's view.
Item {
    id: root
    objectName: "registrationScreen"
    property var bridge: Signin.screen
    property var v: bridge.view
    property var resend: Signin.resend.view
    property var details: Signin.details.view

    Accessible.role: Accessible.Pane
    Accessible.name: "Sign in"

    Backdrop { anchors.fill: parent }

    // ---- introduction ---------------------------------------------------------
    Item {
        id: intro
        objectName: "introductionScreen"
        anchors.fill: parent
        visible: root.v.introductionScreen.visible

        readonly property var pages: [
            { art: "signin-play.svg", title: "Play", text: "Sail from island to island and turn every chapter into a game." },
            { art: "signin-learn.svg", title: "Learn", text: "Short lessons and quick questions that help you really understand." },
            { art: "signin-earn.svg", title: "Earn", text: "Collect coins and treasure for every island you master." }
        ]

        Image {
            source: "qrc:/assets/images/logo-mark.svg"
            width: 104; height: 104
            sourceSize: Qt.size(208, 208)
            anchors { left: parent.left; top: parent.top; margins: 40 }
            Accessible.role: Accessible.Graphic
            Accessible.name: "ZOZUrud logo"
        }
        ListView {
            id: carousel
            objectName: "introCarousel"
            anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 180 }
            // The pages take the height of the safe area (the screen as the
            // window shows it; the system's bars lie outside the window) less
            // the logo above and the dots and the button below, so a shorter
            // screen shrinks them instead of covering the button.
            height: Math.max(480, intro.height - anchors.topMargin - 340)
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.StrictlyEnforceRange
            highlightMoveDuration: 300
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            model: intro.pages
            activeFocusOnTab: true
            keyNavigationEnabled: true
            Accessible.role: Accessible.List
            Accessible.name: "Introduction, page " + (currentIndex + 1) + " of 3"
            onCurrentIndexChanged: if (!moving) root.bridge.call("HandlingStatusBarForIntroductionScreen", [currentIndex])
            onMovementEnded: root.bridge.call("HandlingStatusBarForIntroductionScreen", [currentIndex])
            delegate: Item {
                width: carousel.width
                height: carousel.height
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.title + ". " + modelData.text
                Image {
                    id: art
                    source: "qrc:/assets/images/" + modelData.art
                    width: 600; height: 480
                    sourceSize: Qt.size(800, 640)
                    fillMode: Image.PreserveAspectFit
                    anchors.horizontalCenter: parent.horizontalCenter
                }
                Text {
                    id: pageTitle
                    anchors.top: art.bottom
                    anchors.topMargin: 24
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: modelData.title
                    color: Theme.paper
                    font.family: Theme.font
                    font.pixelSize: Theme.textHero
                    font.weight: Font.Black
                }
                Text {
                    anchors.top: pageTitle.bottom
                    anchors.topMargin: 16
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: parent.width - 140
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: modelData.text
                    color: Theme.paper
                    opacity: 0.92
                    font.family: Theme.font
                    font.pixelSize: Theme.textBody
                }
            }
        }
        FocusRing { target: carousel; anchors.margins: 6 }
        Row {
            id: dots
            objectName: "introDots"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: carousel.bottom
            anchors.topMargin: 24
            spacing: 14
            Repeater {
                model: root.v.introductionScreen.statusDots
                Rectangle {
                    width: modelData.width
                    height: 15
                    radius: 7.5
                    color: Theme.dotOther
                    Behavior on width { NumberAnimation { duration: 200 } }
                    Rectangle {
                        visible: modelData.innerImageVisible
                        anchors.fill: parent
                        radius: parent.radius
                        color: Theme.sun
                    }
                }
            }
        }
        ZButton {
            objectName: "getStartedButton"
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 60; bottomMargin: 90 }
            text: "Get Started"
            onClicked: root.bridge.call("GetStartedBtnClick")
        }
    }

    // ---- login page -------------------------------------------------------------
    Item {
        id: login
        objectName: "loginPage"
        anchors.fill: parent
        property var l: root.v.OTPScreenRegistration
        visible: l.visible

        Image {
            id: loginArt
            source: "qrc:/assets/images/signin-play.svg"
            width: 380; height: 300
            sourceSize: Qt.size(760, 600)
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 40
            Accessible.ignored: true
        }
        Text {
            id: welcome
            anchors.top: loginArt.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Welcome aboard!"
            color: Theme.paper
            font.family: Theme.font
            font.pixelSize: Theme.textTitle + 8
            font.weight: Font.Black
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        SigninCard {
            id: loginCard
            anchors { left: parent.left; right: parent.right; top: welcome.bottom; margins: 40 }
            Column {
                width: parent.width
                spacing: 30
                // The two ways in.
                Rectangle {
                    width: parent.width
                    height: 88
                    radius: 44
                    color: Theme.cloud
                    Row {
                        anchors.fill: parent
                        anchors.margins: 6
                        ModeButton { objectName: "modeMobile"; mobile: true; text: "Mobile number" }
                        ModeButton { objectName: "modeCode"; mobile: false; text: "Login code" }
                    }
                }
                // Mobile number with its dialling code.
                Column {
                    visible: login.l.mobileRowVisible
                    width: parent.width
                    spacing: 10
                    Text {
                        text: "Mobile number"
                        color: Theme.inkSoft
                        font.family: Theme.font
                        font.pixelSize: Theme.textSmall
                        font.weight: Font.DemiBold
                    }
                    Row {
                        width: parent.width
                        spacing: 16
                        ZButton {
                            id: dialCode
                            objectName: "diallingCodeButton"
                            text: login.l.diallingCode + "  ▾"
                            Accessible.name: "Country code " + login.l.diallingCode + ", change"
                            fill: Theme.cloud
                            labelColor: Theme.ocean
                            implicitWidth: 190
                            onClicked: root.bridge.call("OpenCountryCodeBottomSheet", [true])
                        }
                        SigninField {
                            id: mobileField
                            objectName: "mobileField"
                            width: parent.width - dialCode.width - 16
                            placeholder: "Number"
                            maximumLength: login.l.mobileMaxLength > 0 ? login.l.mobileMaxLength : 32767
                            inputMethodHints: Qt.ImhDialableCharactersOnly
                            field.validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
                            field.Accessible.name: "Mobile number"
                            shown: login.l.mobileNumber
                            onEdited: function(t) { root.bridge.call("SetMobileNumber", [t]) }
                        }
                    }
                }
                // The 14-character login code.
                SigninField {
                    id: codeField
                    objectName: "loginCodeField"
                    visible: login.l.codeRowVisible
                    width: parent.width
                    label: "Login code"
                    placeholder: "14-character code"
                    maximumLength: 14
                    inputMethodHints: Qt.ImhPreferUppercase | Qt.ImhNoPredictiveText
                    shown: login.l.loginCode
                    onEdited: function(t) { root.bridge.call("SetLoginCode", [t]) }
                }
                // Terms.
                Row {
                    width: parent.width
                    spacing: 16
                    C.CheckBox {
                        id: terms
                        objectName: "termsToggle"
                        checked: login.l.termsAccepted
                        activeFocusOnTab: true
                        padding: 0
                        implicitWidth: 56
                        implicitHeight: 56
                        anchors.verticalCenter: parent.verticalCenter
                        Accessible.name: "I accept the terms and conditions"
                        // Whichever way it changes (pointer, keys, or an
                        // accessibility action, which sets `checked` alone).
                        onCheckedChanged: if (checked !== login.l.termsAccepted)
                                              root.bridge.call("SetTermsAccepted", [checked])

                        indicator: Rectangle {
                            x: 0; y: 0
                            implicitWidth: 56; implicitHeight: 56
                            radius: 14
                            color: terms.checked ? Theme.mint : Theme.cloud
                            border.width: terms.activeFocus ? 5 : 3
                            border.color: terms.activeFocus ? Theme.focusRing : (terms.checked ? Theme.mint : Theme.inkFaint)
                            Text {
                                anchors.centerIn: parent
                                visible: terms.checked
                                text: "✓"
                                color: Theme.paper
                                font.family: Theme.font
                                font.pixelSize: 40
                                font.weight: Font.Black
                            }
                        }
                        contentItem: Item { implicitWidth: 0 }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "I accept the"
                        color: Theme.ink
                        font.family: Theme.font
                        font.pixelSize: Theme.textSmall + 2
                    }
                    ZButton {
                        objectName: "termsLink"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Terms & Conditions"
                        implicitHeight: 64
                        implicitWidth: termsLabel.implicitWidth + 16
                        font.pixelSize: Theme.textSmall + 2
                        fill: Theme.paper
                        labelColor: Theme.sky
                        background: Rectangle {
                            color: "transparent"
                            radius: 12
                            border.width: parent.activeFocus ? 4 : 0
                            border.color: Theme.focusRing
                        }
                        contentItem: Text {
                            id: termsLabel
                            text: "Terms & Conditions"
                            font.family: Theme.font
                            font.pixelSize: Theme.textSmall + 2
                            font.weight: Font.Bold
                            font.underline: true
                            color: Theme.sky
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        onClicked: root.bridge.call("LoadWebViewForRegistration")
                    }
                }
                ZButton {
                    objectName: "getOtpButton"
                    visible: login.l.mobileRowVisible
                    width: parent.width
                    text: "Get OTP"
                    enabled: login.l.getOtpInteractable
                    onClicked: root.bridge.call("SendOTPOnRegistration", [false])
                }
                ZButton {
                    objectName: "loginButton"
                    visible: login.l.codeRowVisible
                    width: parent.width
                    text: "Login"
                    enabled: login.l.loginInteractable
                    onClicked: root.bridge.call("SendOTPOnRegistration", [false])
                }
            }
        }
    }

    // ---- terms page -----------------------------------------------------------------
    Item {
        id: termsPage
        objectName: "termsPage"
        anchors.fill: parent
        visible: root.v.webViewScreen.visible
        PageHeader {
            id: termsHeader
            objectName: "termsHeader"
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 40 }
            title: "Terms & Conditions"
            showBack: termsPage.visible
            onBack: root.bridge.call("CloseWebViewForRegistration")
        }
        Rectangle {
            anchors { left: parent.left; right: parent.right; top: termsHeader.bottom; bottom: parent.bottom; margins: 32 }
            radius: Theme.radius
            color: Theme.paper
            clip: true
            Loader {
                id: termsLoader
                anchors.fill: parent
                anchors.margins: 12
                active: termsPage.visible
                sourceComponent: ZWebView {
                    objectName: "termsWebView"
                    accessibleName: "Terms and conditions"
                    Component.onCompleted: root.bridge.call("AttachTermsView", [adapter])
                    Component.onDestruction: root.bridge.call("AttachTermsView", [null])
                }
            }
        }
    }

    // ---- one-time code ------------------------------------------------------------
    Item {
        id: otpPage
        objectName: "otpPage"
        anchors.fill: parent
        property var o: root.v.validateOTPScreenRegistration
        visible: o.visible

        PageHeader {
            id: otpHeaderRow
            objectName: "otpHeader"
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 40 }
            title: otpPage.o.header
            showBack: otpPage.visible
            onBack: root.bridge.call("OTPbackBtnClick")
        }
        Text {
            id: sentTo
            anchors { left: parent.left; right: parent.right; top: otpHeaderRow.bottom; leftMargin: 48; rightMargin: 48 }
            wrapMode: Text.WordWrap
            text: root.v.OTPScreenRegistration.loginViaMobile
                  ? "We sent a code to " + root.v.OTPScreenRegistration.diallingCode + " " + root.v.OTPScreenRegistration.mobileNumber
                  : "Enter the code sent for " + root.v.OTPScreenRegistration.loginCode
            color: Theme.paper
            opacity: 0.9
            font.family: Theme.font
            font.pixelSize: Theme.textBody
        }
        Image {
            source: "qrc:/assets/images/signin-earn.svg"
            width: 440; height: 352
            sourceSize: Qt.size(880, 704)
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 160
            Accessible.ignored: true
        }
        SigninCard {
            anchors { left: parent.left; right: parent.right; top: sentTo.bottom; margins: 40 }
            Column {
                width: parent.width
                spacing: 28
                SigninField {
                    id: otpField
                    objectName: "otpField"
                    width: parent.width
                    placeholder: otpPage.o.placeholder
                    // Four digits in both modes, on the numeric keyboard.
                    maximumLength: 4
                    inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
                    validator: RegularExpressionValidator { regularExpression: /[0-9]{0,4}/ }
                    error: otpPage.o.redOutline
                    errorText: otpPage.o.invalidMessageVisible ? otpPage.o.invalidMessage : ""
                    field.font.letterSpacing: otpField.text.length > 0 ? 12 : 0
                    shown: otpPage.o.code
                    onEdited: function(t) { root.bridge.call("SetOtpCode", [t]) }
                    onAccepted: root.bridge.call("VerifyOTPOnRegistration")
                }
                ZButton {
                    id: continueButton
                    objectName: "continueButtonForOtpConfirmation"
                    width: parent.width
                    text: otpPage.o.continueTextVisible ? "Continue" : ""
                    Accessible.name: otpPage.o.loadingDotsVisible ? "Please wait" : "Continue"
                    enabled: otpPage.o.continueInteractable
                    onClicked: root.bridge.call("VerifyOTPOnRegistration")
                    LoadingDots {
                        objectName: "loadingForValidateScreen"
                        anchors.centerIn: parent
                        visible: otpPage.o.loadingDotsVisible
                        bridge: Signin.dots
                        dotSize: 22
                        colors: [Theme.paper, Theme.sun, Theme.paper]
                    }
                }
                Row {
                    visible: otpPage.o.resendVisible
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 20
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Didn't get it?"
                        color: Theme.inkSoft
                        font.family: Theme.font
                        font.pixelSize: Theme.textSmall + 2
                    }
                    ZButton {
                        objectName: "resendOtpButton"
                        text: "Resend OTP"
                        enabled: root.resend.resendInteractable
                        fill: Theme.sky
                        implicitHeight: 76
                        font.pixelSize: 28
                        onClicked: root.bridge.call("SendOTPOnRegistration", [true])
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 96; height: 60; radius: 30
                        color: Theme.cloud
                        Text {
                            objectName: "resendTimerText"
                            anchors.centerIn: parent
                            text: root.resend.timerText
                            color: Theme.ocean
                            font.family: Theme.font
                            font.pixelSize: Theme.textSmall + 2
                            font.weight: Font.Bold
                            Accessible.role: Accessible.StaticText
                            Accessible.name: "Resend in " + text
                        }
                    }
                }
            }
        }
    }

    // ---- details form -----------------------------------------------------------------
    Item {
        id: detailsPage
        objectName: "detailsPage"
        anchors.fill: parent
        visible: root.v.detailForm.visible

        PageHeader {
            id: detailsHeader
            objectName: "detailsHeader"
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 40 }
            title: "About you"
            showBack: detailsPage.visible
            onBack: root.bridge.call("DetailsbackBtnClick")
        }
        Text {
            id: detailsStep
            anchors { left: parent.left; top: detailsHeader.bottom; leftMargin: 48 }
            text: "Step 1 of 4"
            color: Theme.sand
            font.family: Theme.font
            font.pixelSize: Theme.textSmall
            font.weight: Font.Bold
        }
        SigninCard {
            anchors { left: parent.left; right: parent.right; top: detailsStep.bottom; margins: 40 }
            Column {
                width: parent.width
                spacing: 26
                SigninField {
                    objectName: "firstNameField"
                    width: parent.width
                    label: "First name"
                    placeholder: "Your first name"
                    shown: root.details.firstName
                    error: root.details.firstNameMarkers.redBorderVisible
                    correct: root.details.firstNameMarkers.correctVisible
                    errorText: root.details.firstNameMarkers.errorVisible ? root.details.firstNameMarkers.errorText : ""
                    onEdited: function(t) { root.bridge.call("SetFirstName", [t]) }
                    onFinished: root.bridge.call("CheckuserName", [false])
                }
                SigninField {
                    objectName: "lastNameField"
                    width: parent.width
                    label: "Last name"
                    placeholder: "Your last name"
                    shown: root.details.lastName
                    error: root.details.lastNameMarkers.redBorderVisible
                    correct: root.details.lastNameMarkers.correctVisible
                    errorText: root.details.lastNameMarkers.errorVisible ? root.details.lastNameMarkers.errorText : ""
                    onEdited: function(t) { root.bridge.call("SetLastName", [t]) }
                    onFinished: root.bridge.call("CheckuserName", [false])
                }
                SigninField {
                    objectName: "emailField"
                    width: parent.width
                    label: "Parent's e-mail"
                    placeholder: "parent@example.com"
                    inputMethodHints: Qt.ImhEmailCharactersOnly
                    shown: root.details.email
                    error: root.details.emailRedBorderVisible
                    errorText: root.details.emailErrorVisible ? "Please enter a valid e-mail address" : ""
                    onEdited: function(t) { root.bridge.call("SetEmail", [t]) }
                }
                Text {
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: "We send progress reports to your parent, never anything else."
                    color: Theme.inkSoft
                    font.family: Theme.font
                    font.pixelSize: Theme.textSmall
                }
            }
        }
        ZButton {
            objectName: "detailsNext"
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 60 }
            text: "Next"
            enabled: root.details.nextInteractable
            onClicked: root.bridge.call("CheckuserName", [true])
        }
    }

    // ---- language and board ---------------------------------------------------------------
    ChoicePage {
        objectName: "languagePage"
        anchors.fill: parent
        visible: root.v.langScreen.visible
        title: "Language"
        step: "Step 2 of 4"
        question: "Which language do you want to learn in?"
        page: root.v.langScreen
        setOperation: "SetLanguageToggle"
        nextOperation: "LanguageButtonClick"
        backOperation: "LanguagebackBtnClick"
    }
    ChoicePage {
        objectName: "boardPage"
        anchors.fill: parent
        visible: root.v.boardScreen.visible
        title: "School board"
        step: "Step 3 of 4"
        question: "Which board is your school part of?"
        page: root.v.boardScreen
        setOperation: "SetBoardToggle"
        nextOperation: "BoardButtonClick"
        backOperation: "BoardbackBtnClick"
    }

    // ---- grade ------------------------------------------------------------------------------
    Item {
        id: gradePage
        objectName: "gradePage"
        anchors.fill: parent
        visible: root.v.gradeScreen.visible
        PageHeader {
            id: gradeHeader
            objectName: "gradeHeader"
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 40 }
            title: "Your grade"
            showBack: gradePage.visible
            onBack: root.bridge.call("GradebackBtnClick")
        }
        Text {
            id: gradeStep
            anchors { left: parent.left; top: gradeHeader.bottom; leftMargin: 48 }
            text: "Step 4 of 4 · swipe or use the arrows"
            color: Theme.sand
            font.family: Theme.font
            font.pixelSize: Theme.textSmall
            font.weight: Font.Bold
        }
        GradeDial {
            id: dial
            objectName: "gradeDial"
            anchors { left: parent.left; right: parent.right; top: gradeStep.bottom; topMargin: 60 }
            height: 820
        }
        ZButton {
            objectName: "gradeSubmit"
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 60 }
            text: dial.current !== "" ? "I am in grade " + dial.current : "Let's go"
            enabled: root.v.gradeScreen.submitInteractable
            onClicked: root.bridge.call("GradeButtonClick")
        }
        onVisibleChanged: if (visible) dial.forceActiveFocus()
    }

    CountrySheet { anchors.fill: parent }

    // One of the login page's two ways in.
    component ModeButton: ZChoice {
        property bool mobile: true
        readonly property bool on: login.l.loginViaMobile === mobile
        width: (loginCard.width - 2 * loginCard.padding - 12) / 2
        height: 76
        implicitHeight: 76
        font.pixelSize: 28
        fill: on ? Theme.ocean : Theme.cloud
        labelColor: on ? Theme.paper : Theme.inkSoft
        checked: on
        onClicked: root.bridge.call("LoginTypeDifferentiator", [mobile])
    }

    onWidthChanged: bridge.call("ResetTheAnchorIntroductionScreen", [height, width])
    Component.onCompleted: {
        bridge.call("Start")
        bridge.call("ResetTheAnchorIntroductionScreen", [height, width])
        getStartedFocus.start()
    }
    // The first control takes the keyboard once the screen is up.
    Timer { id: getStartedFocus; interval: 0; onTriggered: carousel.forceActiveFocus() }
}
