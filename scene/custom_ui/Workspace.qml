import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import Qt.labs.platform 1.1 as Platform
import Qt.labs.settings 1.1
import "../utils/conversions.js" as Conv

// The whole scene inside the window: opening and saving, the unsaved-corrections marker and
// question, messages, and the two tabs.
WorkspaceForm {
    id: root

    property bool dirty: false
    property bool busy: false
    property string openedPath: ""
    // vehicles of the document; a filtered view shows fewer
    property int totalCount: 0
    readonly property string fileName: Conv.fileNameOf(openedPath)
    readonly property string windowTitle: (dirty ? "* " : "") + (fileName !== "" ? fileName + " \u2014 " : "") + "wimdesk"

    property string pendingPath
    property var pendingAction: null

    readonly property alias notice: notice
    readonly property alias catalogueChoice: catalogueChoice
    readonly property alias saveChoice: saveChoice
    // a sentence for the status line about what the window now edits; empty: the path alone
    property string statusNote: ""
    readonly property alias saveQuestion: question
    // Equalisation changed vehicles at opening and nothing else would be written: the operator
    // corrected nothing, and the marker says so until a correction or a save. Closing or opening
    // another file then loses nothing (the next opening equalises again) and asks nothing.
    property int equalisedOnly: 0
    property int historySteps: 0
    readonly property bool onlyEqualised: dirty && equalisedOnly > 0

    // the recent files or the preferences that could not be read or are not kept, and why
    Component.onCompleted: {
        var notes = TableModel.stateFiles.settingsNotes()
        if (notes.length > 0)
            tell(qsTr("Settings"), notes.join("\n"))
    }

    Connections {
        target: TableModel
        function onDataChanged() { root.dirty = TableModel.history.modified }
        function onRowsInserted(parent, first, last) {
            root.dirty = TableModel.history.modified
            root.totalCount += last - first + 1
        }
        function onRowsRemoved(parent, first, last) { root.totalCount -= last - first + 1 }
        function onModelReset() { root.totalCount = TableModel.rowCount() }
    }
    Connections {
        target: TableModel.history
        function onModifiedChanged() { root.dirty = TableModel.history.modified }
        function onHistoryChanged() {
            root.historySteps = TableModel.history.historyPosition()
            root.equalisedOnly = TableModel.saveQuestions.equalisationOnly()
        }
    }
    Connections {
        target: TableModel.desk
        function onNotice(message) { root.tell(qsTr("Note"), message) }
        function onRecentFilesChanged() { root.recentFiles = TableModel.desk.recentFiles() }
    }

    function tell(title, text, detail) {
        notice.title = title
        notice.text = text
        notice.detail = detail === undefined ? "" : detail
        notice.open()
    }

    // Runs action once the window has shown what is there now (the busy indicator). A window
    // that draws nothing (hidden, minimised, covered) must not keep the file from opening:
    // the timer makes sure it runs all the same.
    property var deferred: null
    property var frameWindow: null

    function afterFrame(action) {
        deferred = action
        var window = root.Window.window
        if (!window || !window.visible || window.visibility === Window.Minimized) {
            runDeferred()
            return
        }
        frameWindow = window
        window.afterAnimating.connect(runDeferred)
        frameFallback.start()
        window.update()
    }

    function runDeferred() {
        if (frameWindow) {
            frameWindow.afterAnimating.disconnect(runDeferred)
            frameWindow = null
        }
        frameFallback.stop()
        var action = deferred
        deferred = null
        if (action)
            Qt.callLater(action)
    }

    Timer {
        id: frameFallback
        interval: 500
        onTriggered: root.runDeferred()
    }

    // Opens a data file, given as a path or a "file:" path.
    // The file is read off the GUI thread; the document open until then stays browsable.
    function openFile(path) {
        if (busy)
            return
        pendingPath = path
        busy = true
        var task = TableModel.tasks.open(path)
        var ran = task.running
        task.finished.connect(function (ok, cancelled, message) {
            var detail = ok ? "" : TableModel.lastErrorDetail()
            if (ran)
                root.loadPending(ok, cancelled, message, detail)
            else  // refused at once: said once the window has shown what it was asked
                root.afterFrame(function () { root.loadPending(false, false, message, detail) })
        })
    }

    function loadPending(opened, cancelled, message, detail) {
        var path = pendingPath
        busy = false
        if (!opened) {
            if (cancelled)
                flash(qsTr("Opening cancelled"))
            else
                tell(qsTr("Cannot open file"), qsTr("The file %1 could not be opened:").arg(path) + "\n" + message, detail)
            return false
        }
        openedPath = TableModel.getOpenedXmlName()
        TableModel.desk.rememberFile(openedPath)
        fileSettings.lastFolder = Conv.folderOf(openedPath)
        dirty = TableModel.history.modified
        historySteps = TableModel.history.historyPosition()
        equalisedOnly = TableModel.saveQuestions.equalisationOnly()
        statusNote = ""
        totalCount = TableModel.rowCount()
        TableModel.selectedRow = totalCount > 0 ? 0 : -1
        tableTab.filterPanel.reset()
        // a new document starts in the table: the control that opened it may be gone (the
        // start page) or be a window of its own (the file dialog)
        tableTab.tableView.forceActiveFocus()
        // a chart in sight shows the new document, read as its size asks (after this notice:
        // a read started inside it would be taken for the open's end)
        if (scatterTab.visible)
            Qt.callLater(scatterTab.reload)
        askAboutJournals()
        return true
    }

    // A cell still being edited hands its text to the model first, so that what is saved, or
    // asked about, includes it.
    function finishEditing() {
        tableTab.finishEdit()
    }

    // A save of a large document runs in the background with its bar and Cancel (the model
    // decides from its size); a small one is written at once. Either way done(ok, cancelled,
    // message) follows when the save's task ends.
    property bool saving: false

    // Writes the file ("": the opened one); true when the save was asked for.
    function writeFile(path, filtered, done) {
        saving = true
        TableModel.tasks.save(path, filtered).finished.connect(function (ok, cancelled, message) {
            root.saving = false
            done(ok, cancelled, message)
        })
        return true
    }

    // `then` runs once the file is written. The questions before the write come first (see
    // SaveChecks); false while one is open or when the write fails.
    function save(then) {
        if (!TableModel.desk.loaded || saving || saveChecks.asking)
            return false
        finishEditing()
        if (!keptJournalsDecided(function () { root.save(then) }))
            return false
        return saveChecks.confirm(function () { return root.writeOpenedFile(then) })
    }

    function writeOpenedFile(then) {
        return writeFile("", false, function (ok, cancelled, message) {
            if (!ok) {
                if (!cancelled)
                    tell(qsTr("Cannot save"), qsTr("The file %1 could not be saved; it keeps what it held before:")
                         .arg(openedPath) + "\n" + message, TableModel.lastErrorDetail())
                return
            }
            dirty = TableModel.history.modified
            statusNote = ""
            if (then)
                then()
        })
    }

    // Only a file with every vehicle holds every correction; after saving the visible ones
    // alone the marker stays.
    function saveAs(path, filtered, then) {
        if (!TableModel.desk.loaded || saving)
            return false
        finishEditing()
        if (path === openedPath && !keptJournalsDecided(function () { root.saveAs(path, filtered, then) }))
            return false
        return writeFile(path, filtered, function (ok, cancelled, message) {
            if (!ok) {
                if (!cancelled)
                    tell(qsTr("Cannot save"), qsTr("The file %1 could not be saved:").arg(path) + "\n" + message,
                         TableModel.lastErrorDetail())
                return
            }
            openedPath = TableModel.getOpenedXmlName()
            TableModel.desk.rememberFile(openedPath)
            fileSettings.lastFolder = Conv.folderOf(openedPath)
            dirty = TableModel.history.modified
            statusNote = filtered ? qsTr("Now editing %1 — Save writes all %2 vehicles here")
                                    .arg(fileName).arg(Number(totalCount).toLocaleString(Qt.locale(), "f", 0))
                                  : ""
            if (then)
                then()
        })
    }

    // Save As where the saved file could be opened again: a folder without a catalogue is
    // offered a copy of it first.
    function saveAsChecked(path, filtered) {
        if (TableModel.desk.catalogueBeside(path))
            return saveAs(path, filtered)
        catalogueChoice.path = path
        catalogueChoice.filtered = filtered
        catalogueChoice.folderName = Conv.folderOf(path)
        catalogueChoice.open()
        return false
    }

    function saveWithCatalogue(path, filtered) {
        if (!TableModel.desk.copyCatalogue(path)) {
            tell(qsTr("Cannot copy the catalogue"), qsTr("Nothing was saved to %1.").arg(path), TableModel.lastError())
            return false
        }
        return saveAs(path, filtered)
    }

    function saveWithoutCatalogue(path, filtered) {
        return saveAs(path, filtered, function () {
            statusNote = (statusNote !== "" ? statusNote + "; " : "")
                    + qsTr("no vehicle_classes.conf beside %1: it cannot be opened there without one").arg(fileName)
        })
    }

    // Quit closes the window as its own close does: the window asks about unsaved corrections.
    signal quitRequested()

    // Runs action when no correction would be lost, or after asking the user.
    function confirmDiscard(action) {
        if (saving) {
            tell(qsTr("Saving"), qsTr("Wait until %1 is saved, or cancel the save.").arg(fileName))
            return
        }
        finishEditing()
        // equalisation alone is no correction: the file keeps its measured weights
        if (!dirty || TableModel.saveQuestions.equalisationOnly() > 0) {
            action()
            return
        }
        pendingAction = action
        question.text = qsTr("The corrections to %1 have not been saved.").arg(fileName)
        question.open()
    }

    function runPending() {
        var action = pendingAction
        pendingAction = null
        if (action)
            action()
    }

    function requestOpen() {
        confirmDiscard(function () {
            if (openedPath !== "")
                openDialog.folder = Conv.pathToUrl(Conv.folderOf(openedPath))
            else if (fileSettings.lastFolder !== "")
                openDialog.folder = Conv.pathToUrl(fileSettings.lastFolder)
            openDialog.open()
        })
    }

    // --- files opened before, and files dropped on the window ---

    property var recentFiles: TableModel.desk.recentFiles()

    // A file of the recent list that is gone is said so and leaves the list.
    function openRecent(path) {
        if (!TableModel.desk.fileExists(path)) {
            TableModel.desk.forgetFile(path)
            tell(qsTr("File not found"), qsTr("%1 no longer exists; it was removed from the recent files.").arg(path))
            return false
        }
        confirmDiscard(function () { root.openFile(path) })
        return true
    }

    function openDropped(urls) {
        if (!urls || urls.length === 0)
            return false
        var path = Conv.urlToPath(urls[0].toString())
        confirmDiscard(function () { root.openFile(path) })
        return true
    }

    Settings {
        id: fileSettings
        category: "files"
        property string lastFolder: ""
    }

    Menu {
        id: fileMenu
        objectName: "fileMenu"
        y: root.fileButton.height
        parent: root.fileButton

        MenuItem {
            text: qsTr("Open\u2026  (Ctrl+O)")
            enabled: !root.busy
            onTriggered: root.requestOpen()
        }
        MenuItem {
            text: qsTr("Save  (Ctrl+S)")
            enabled: TableModel.desk.loaded && !root.busy
            onTriggered: root.save()
        }
        MenuItem {
            text: qsTr("Save As\u2026  (Ctrl+Shift+S)")
            enabled: TableModel.desk.loaded && !root.busy
            onTriggered: root.requestSaveAs()
        }
        MenuItem {
            objectName: "exportVisibleItem"
            text: qsTr("Export visible as CSV\u2026")
            enabled: TableModel.desk.loaded && !root.busy && root.exportingTo === ""
            onTriggered: csvDialog.open()
        }
        MenuItem {
            objectName: "batchReviewItem"
            text: qsTr("Review batch corrections\u2026")
            enabled: TableModel.desk.loaded && !root.busy
            onTriggered: batchReview.chooseLog()
        }
        MenuSeparator {
        }
        Menu {
            id: recentMenu
            title: qsTr("Recent files")
            enabled: root.recentFiles.length > 0

            Instantiator {
                model: root.recentFiles
                delegate: MenuItem {
                    text: (index + 1) + "  " + modelData
                    onTriggered: root.openRecent(modelData)
                }
                onObjectAdded: recentMenu.insertItem(index, object)
                onObjectRemoved: recentMenu.removeItem(object)
            }
        }
        MenuSeparator {
        }
        MenuItem {
            objectName: "quitItem"
            text: qsTr("Quit  (Ctrl+Q)")
            onTriggered: root.quitRequested()
        }
    }

    fileButton.onClicked: fileMenu.open()

    // --- the visible vehicles as CSV, in the background (swdtool export of a temporary file) ---

    property string exportingTo: ""
    property var exportTask: null

    function exportVisible(path) {
        finishEditing()
        var task = TableModel.tasks.exportVisible(path)
        var ran = task.running
        exportingTo = ran ? path : ""
        exportTask = ran ? task : null
        task.finished.connect(function (ok, cancelled, message) {
            root.exportingTo = ""
            root.exportTask = null
            if (ok)
                root.flash(message)
            else if (!ran)
                root.tell(qsTr("Cannot export"), qsTr("The visible vehicles could not be exported to %1:").arg(path)
                          + "\n" + message)
            else
                root.tell(qsTr("Export"), qsTr("The visible vehicles were not exported:") + "\n" + message)
        })
        return ran
    }

    taskLabel.text: exportingTo === "" ? ""
                    : qsTr("Exporting %1 vehicles to %2…").arg(Conv.grouped(TableModel.desk.rows)).arg(Conv.fileNameOf(exportingTo))
    taskCancel.onClicked: if (exportTask) exportTask.cancel()

    Platform.FileDialog {
        id: csvDialog
        title: qsTr("Export the visible vehicles as CSV")
        fileMode: Platform.FileDialog.SaveFile
        nameFilters: [qsTr("CSV files (*.csv)"), qsTr("All files (*)")]
        defaultSuffix: "csv"
        folder: root.openedPath !== "" ? Conv.pathToUrl(Conv.folderOf(root.openedPath))
                                       : Platform.StandardPaths.writableLocation(Platform.StandardPaths.DocumentsLocation)
        onAccepted: root.exportVisible(Conv.urlToPath(file))
    }

    BatchReview {
        id: batchReview
        objectName: "batchReview"
        parent: root.tableTab
        // beside the table and the drawing, below the filter and the checks
        anchors.right: parent.right
        y: root.tableTab.split.y
        height: root.tableTab.split.height
        width: Math.min(460, parent.width / 2)
        z: 6
        onRefused: root.tell(title, message, detail)
    }

    StartPage {
        id: startPage
        objectName: "startPage"
        parent: root.tableTab
        anchors.fill: parent
        z: 5
        visible: !TableModel.desk.loaded && !root.busy
        files: root.recentFiles
        onOpenRequested: root.requestOpen()
        onRecentChosen: root.openRecent(path)
    }

    DropArea {
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: {
            if (drop.hasUrls && root.openDropped(drop.urls))
                drop.acceptProposedAction()
        }
    }

    function requestSaveAs() {
        if (!TableModel.desk.loaded)
            return
        saveChoice.allCount = totalCount
        saveChoice.visibleCount = TableModel.desk.rows
        saveChoice.open()
    }

    openButton.onClicked: requestOpen()
    openButton.enabled: !busy
    saveButton.onClicked: save()
    // only when the document differs from the file on disk
    saveButton.enabled: TableModel.desk.loaded && !busy && dirty
    saveAsButton.onClicked: requestSaveAs()
    saveAsButton.enabled: TableModel.desk.loaded && !busy

    dirtyLabel.text: !dirty ? "" : onlyEqualised ? qsTr("Groups equalised, not saved") : qsTr("Unsaved corrections")
    dirtyTip: onlyEqualised ? qsTr("Axle groups with unequal weights were set to the group mean on opening; "
                                   + "no correction was made. Save writes the equalised groups.")
                            : ""
    countLabel.text: TableModel.desk.loaded ? qsTr("%1 of %2 vehicles").arg(Conv.grouped(TableModel.desk.rows)).arg(Conv.grouped(totalCount))
                                    : qsTr("No file")
    pathLabel.text: flashText !== "" ? flashText : statusNote !== "" ? statusNote : openedPath

    // Over the start page only: an open document stays in sight and browsable while another opens.
    busyOverlay.visible: busy && !TableModel.desk.loaded
    busyIndicator.running: busy
    busyLabel.text: qsTr("Opening %1\u2026").arg(Conv.fileNameOf(pendingPath))
    // one progress bar at a time: the overlay's while it is up, the chart's, the site health's or
    // the checks' where their own bar is in sight
    footerProgress.visible: TableModel.tasks.busy && !busyOverlay.visible && !(scatterTab.reading && scatterTab.visible)
                            && !(siteHealthTab.reading && siteHealthTab.visible)
                            && !(tableTab.checksPanel.checking && tableTab.visible && tableTab.checksPanel.visible)

    siteHealthTab.totalCount: totalCount
    tableTab.filterPanel.totalCount: totalCount
    tableTab.onRefused: tell(qsTr("Edit refused"), message, detail)
    tableTab.filterPanel.onRefused: tell(qsTr("Filter"), message, detail)
    tableTab.schema.onRefused: tell(qsTr("Axle edit refused"), message, detail)
    tableTab.checksPanel.onRefused: tell(qsTr("Checks"), message, detail)

    Shortcut {
        sequence: StandardKey.Open
        enabled: !root.keyboardOwned
        onActivated: root.requestOpen()
    }
    Shortcut {
        sequence: StandardKey.Save
        enabled: TableModel.desk.loaded && root.dirty && !root.keyboardOwned
        onActivated: root.save()
    }
    // given explicitly: the platform's Quit key is empty without a desktop environment
    Shortcut {
        sequence: "Ctrl+Q"
        enabled: !root.keyboardOwned
        onActivated: root.quitRequested()
    }
    // Save As is Ctrl+Shift+S in DeskKeys: a second shortcut on the platform's same key would
    // make both ambiguous

    readonly property alias findBar: findBar
    readonly property alias keys: deskKeys

    DeskKeys {
        id: deskKeys
        tabBar: root.tabBar
        findBar: findBar
        loaded: TableModel.desk.loaded
        blocked: root.keyboardOwned
        panes: [root.tableTab.tableView, root.tableTab.filterPanel, root.tableTab.checksPanel, root.tableTab.schema,
            root.tableTab.metaInfo]
        focusTargets: [root.tableTab.tableView, null, null, root.tableTab.schema, root.tableTab.metaInfo]
        onSaveAsRequested: root.requestSaveAs()
    }

    FindBar {
        id: findBar
        parent: root.tableTab
        table: root.tableTab
        x: parent ? parent.width - width - 24 : 0
        y: 4
    }

    tableTab.onTold: root.flash(message)
    scatterTab.totalCount: totalCount
    scatterTab.onTold: root.flash(message)
    scatterTab.onVehicleChosen: root.selectVehicle(id, showTable)

    // A vehicle chosen on the chart: selected in the table; one the filter hides is offered
    // to be shown by clearing the filter.
    function selectVehicle(id, showTable) {
        var row = TableModel.rowOfVehicle(id)
        if (row < 0) {
            hiddenQuestion.vehicle = id
            hiddenQuestion.showTable = showTable
            hiddenQuestion.open()
            return false
        }
        TableModel.selectedRow = row
        if (showTable)
            tabBar.currentIndex = 0
        flash(qsTr("Vehicle in row %1 selected").arg(row + 1))
        return true
    }

    readonly property alias hiddenQuestion: hiddenQuestion

    HiddenVehicleQuestion {
        id: hiddenQuestion
        onAccepted: {
            if (!root.tableTab.filterPanel.clear(true))
                return
            // the vehicle is selected once the filter's task has shown it
            var chosen = { id: vehicle, showTable: showTable }
            root.tableTab.filterPanel.filtered.connect(function select(ok) {
                root.tableTab.filterPanel.filtered.disconnect(select)
                if (ok)
                    root.selectVehicle(chosen.id, chosen.showTable)
            })
        }
    }

    // A passing word in the status line for something done that needs no answer.
    property string flashText: ""
    function flash(text) {
        flashText = text
        flashTimer.restart()
    }
    Timer {
        id: flashTimer
        interval: 4000
        onTriggered: root.flashText = ""
    }

    NoticeDialog {
        id: notice
    }

    SaveQuestion {
        id: question
        onAccepted: {
            // the pending action runs once the file is written; a save that fails drops it
            var pending = root.pendingAction
            root.pendingAction = null
            root.save(function () {
                root.pendingAction = pending
                root.runPending()
            })
        }
        onDiscarded: {
            close()
            root.runPending()
        }
        onRejected: root.pendingAction = null
    }

    readonly property alias saveChecks: saveChecks

    SaveChecks {
        id: saveChecks
        fileName: root.fileName
    }

    SaveChoice {
        id: saveChoice
        onAccepted: {
            saveDialog.filtered = filtered
            if (root.openedPath !== "")
                saveDialog.folder = Conv.pathToUrl(Conv.folderOf(root.openedPath))
            saveDialog.open()
        }
    }

    Platform.FileDialog {
        id: openDialog
        title: qsTr("Open an SWD file")
        fileMode: Platform.FileDialog.OpenFile
        nameFilters: [qsTr("SWD files (*.swd)"), qsTr("All files (*)")]
        folder: Platform.StandardPaths.writableLocation(Platform.StandardPaths.DocumentsLocation)
        onAccepted: root.openFile(Conv.urlToPath(file))
    }

    Platform.FileDialog {
        id: saveDialog
        property bool filtered: false
        title: filtered ? qsTr("Save the visible vehicles as") : qsTr("Save all vehicles as")
        fileMode: Platform.FileDialog.SaveFile
        nameFilters: [qsTr("SWD files (*.swd)"), qsTr("All files (*)")]
        defaultSuffix: "swd"
        folder: Platform.StandardPaths.writableLocation(Platform.StandardPaths.DocumentsLocation)
        onAccepted: root.saveAsChecked(Conv.urlToPath(file), filtered)
    }

    CatalogueChoice {
        id: catalogueChoice
        onCopyChosen: root.saveWithCatalogue(path, filtered)
        onWithoutChosen: root.saveWithoutCatalogue(path, filtered)
    }

    // --- safe corrections: undo and redo, the journal, the questions before storing ---

    readonly property bool loaded: TableModel.desk.loaded
    readonly property alias editMenu: editMenu
    readonly property alias plausibilityQuestion: plausibilityQuestion
    readonly property alias restoreQuestion: restoreQuestion
    readonly property alias openDialog: openDialog
    readonly property alias saveDialog: saveDialog

    // A dialog owns the keyboard while it is open: nothing of the window behind it (table,
    // filter, drawing, tool bar, shortcuts) takes a key. File dialogs are windows of their own;
    // meanwhile the editors are disabled as well.
    readonly property bool keyboardOwned: notice.visible || question.visible || saveChoice.visible
                                          || catalogueChoice.visible || plausibilityQuestion.visible
                                          || restoreQuestion.visible || hiddenQuestion.visible || saveChecks.asking
                                          || keptJournalsQuestion.visible
                                          || tableTab.schema.questionOpen
                                          || openDialog.visible || saveDialog.visible

    tableTab.enabled: !keyboardOwned
    scatterTab.enabled: !keyboardOwned
    toolBar.enabled: !keyboardOwned

    // Where the keys went before a dialog took them; they go back there when it closes. Without
    // a window manager nothing gives the focus back by itself.
    property Item focusBeforeDialog: null

    function insideWorkspace(item) {
        for (var i = item; i; i = i.parent)
            if (i === root)
                return true
        return false
    }

    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            var item = root.Window.window.activeFocusItem
            if (!root.keyboardOwned && item && root.insideWorkspace(item))
                root.focusBeforeDialog = item
        }
    }

    onKeyboardOwnedChanged: {
        if (keyboardOwned)
            return
        var window = root.Window.window
        if (window)
            window.requestActivate()
        Qt.callLater(function () {
            // another dialog opened meanwhile (a message after a question): it keeps the keys
            if (root.keyboardOwned)
                return
            var back = root.focusBeforeDialog
            if (back && back.visible && back.enabled && root.insideWorkspace(back))
                back.forceActiveFocus()
            else
                tableTab.tableView.forceActiveFocus()
        })
    }

    function undo() {
        finishEditing()
        if (!TableModel.history.canUndo)
            return false
        if (!TableModel.history.undo()) {
            tell(qsTr("Cannot undo"), TableModel.lastError(), TableModel.lastErrorDetail())
            return false
        }
        return true
    }

    function redo() {
        finishEditing()
        if (!TableModel.history.canRedo)
            return false
        if (!TableModel.history.redo()) {
            tell(qsTr("Cannot redo"), TableModel.lastError(), TableModel.lastErrorDetail())
            return false
        }
        return true
    }

    // Undoes or redoes until `position` steps of the history are done.
    function goToStep(position) {
        while (TableModel.history.historyPosition() > position && undo()) {
        }
        while (TableModel.history.historyPosition() < position && redo()) {
        }
    }

    function revertSelected() {
        finishEditing()
        var row = TableModel.selectedRow
        if (!TableModel.history.revertVehicle(row) && TableModel.lastError() !== "")
            tell(qsTr("Cannot revert"), TableModel.lastError(), TableModel.lastErrorDetail())
        else if (TableModel.lastError() === "" && !TableModel.history.canUndo)
            flash(qsTr("The vehicle is as it was opened."))
    }

    // After opening: another instance that corrects the file, an earlier session's corrections,
    // journals kept aside.
    function askAboutJournals() {
        var other = TableModel.history.correctedElsewhere()
        if (other !== "") {
            tell(qsTr("Opened for viewing"),
                 qsTr("%1 corrects this file. This window shows it for viewing; corrections are refused until that one closes it.").arg(other))
            return
        }
        var stale = TableModel.history.staleCorrections()
        var pending = TableModel.history.pendingCorrections()
        // journals put aside for another reason than a changed file, each with it
        var notes = TableModel.keptJournals.journalNotes()
        if (stale > 0) {
            var where = TableModel.history.journalFolder() + "/stale"
            statusNote = qsTr("%1 journal(s) of corrections for an earlier state of this file are kept aside in %2")
                    .arg(stale).arg(where)
            if (pending === 0 && notes.length === 0)
                tell(qsTr("Corrections kept aside"),
                     qsTr("This file changed since corrections were made to it, so they were not offered. "
                          + "Their journal is kept aside in %1.").arg(where))
        }
        if (notes.length > 0)
            tell(qsTr("Corrections kept aside"), notes.join("\n\n"))
        offerJournals(null)
    }

    // --- the journals earlier sessions left: each offered in turn, oldest first ---

    property bool offeringJournals: false
    property var journalsOffered: null

    // Offers every undecided journal not put off, one after the other; `done` runs when none is
    // left to offer.
    function offerJournals(done) {
        journalsOffered = done
        offeringJournals = true
        offerNextJournal()
    }

    function offerNextJournal() {
        if (!offeringJournals)
            return
        // a message (what the last restore refused) is read before the next question
        if (notice.visible)
            return
        if (TableModel.history.pendingCorrections() > 0) {
            restoreQuestion.count = TableModel.history.pendingCorrections()
            restoreQuestion.date = TableModel.history.pendingCorrectionsDate()
            restoreQuestion.place = TableModel.keptJournals.offeredJournal()
            restoreQuestion.journals = TableModel.keptJournals.undecidedJournals()
            restoreQuestion.open()
            return
        }
        offeringJournals = false
        var done = journalsOffered
        journalsOffered = null
        if (done)
            done()
    }

    Connections {
        target: notice
        enabled: root.offeringJournals
        function onClosed() { Qt.callLater(root.offerNextJournal) }
    }

    // True when a save over the open file may go on. Otherwise asks first, while journals kept
    // with "Decide later" are undecided (the save would leave them fitting no file); `retry`
    // makes the save again once they are decided, or when the operator saves anyway.
    property bool keptJournalsAccepted: false

    function keptJournalsDecided(retry) {
        if (keptJournalsAccepted) {
            keptJournalsAccepted = false
            return true
        }
        var undecided = TableModel.keptJournals.undecidedJournals()
        if (undecided === 0)
            return true
        keptJournalsQuestion.journals = undecided
        keptJournalsQuestion.folder = TableModel.history.journalFolder() + "/stale"
        keptJournalsQuestion.retry = retry
        keptJournalsQuestion.open()
        return false
    }

    readonly property alias keptJournalsQuestion: keptJournalsQuestion

    KeptJournalsQuestion {
        id: keptJournalsQuestion
        property var retry: null
        onDecideChosen: {
            var retry = keptJournalsQuestion.retry
            keptJournalsQuestion.retry = null
            TableModel.keptJournals.offerCorrectionsAgain()
            root.offerJournals(function () {
                if (TableModel.keptJournals.undecidedJournals() === 0)
                    retry()
                else
                    root.flash(qsTr("Not saved: corrections kept for later are still undecided"))
            })
        }
        onSaveChosen: {
            var retry = keptJournalsQuestion.retry
            keptJournalsQuestion.retry = null
            root.keptJournalsAccepted = true
            retry()
        }
        onRejected: retry = null
    }

    // The question before a value the file allows but no vehicle has; `store` writes it.
    function askPlausibility(reason, value, store) {
        plausibilityQuestion.ask(reason, value, store)
    }

    tableTab.plausibilityCheck: function (row, column, value, store) {
        var reason = TableModel.columns.plausibility(row, column, value)
        if (reason === "")
            return false
        root.askPlausibility(reason, value, store)
        return true
    }

    PlausibilityQuestion {
        id: plausibilityQuestion
    }

    RestoreQuestion {
        id: restoreQuestion
        onRestoreChosen: {
            if (!TableModel.history.restoreCorrections())
                root.tell(qsTr("Cannot restore"), TableModel.lastError(), TableModel.lastErrorDetail())
            root.totalCount = TableModel.rowCount()
            root.dirty = TableModel.history.modified
            root.offerNextJournal()
        }
        onDiscardChosen: {
            TableModel.history.discardCorrections()
            root.offerNextJournal()
        }
        // "Decide later", or Escape: kept for the next opening; the next journal is offered
        onRejected: {
            TableModel.keptJournals.deferCorrections()
            root.offerNextJournal()
        }
    }

    HistoryMenu {
        id: editMenu
        workspace: root
        y: root.editButton.height
        parent: root.editButton
    }

    editButton.onClicked: editMenu.open()
    tableTab.metaInfo.onRevertRequested: revertSelected()
    undoButton.enabled: TableModel.desk.loaded && TableModel.history.canUndo
    undoButton.onClicked: undo()
    undoTip: TableModel.history.canUndo ? qsTr("Undo: %1").arg(TableModel.history.undoText) : ""
    redoButton.enabled: TableModel.desk.loaded && TableModel.history.canRedo
    redoButton.onClicked: redo()
    redoTip: TableModel.history.canRedo ? qsTr("Redo: %1").arg(TableModel.history.redoText) : ""

    Shortcut {
        sequence: "Ctrl+Z"
        enabled: TableModel.desk.loaded && !root.keyboardOwned
        onActivated: root.undo()
    }
    Shortcut {
        sequences: ["Ctrl+Shift+Z", "Ctrl+Y"]
        enabled: TableModel.desk.loaded && !root.keyboardOwned
        onActivated: root.redo()
    }
}
