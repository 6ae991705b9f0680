<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AxleDeleteQuestion</name>
    <message>
        <source>Delete axle</source>
        <translation>Achse löschen</translation>
    </message>
    <message>
        <source>Delete axle %1 of the vehicle in row %2?</source>
        <translation>Achse %1 des Fahrzeugs in Zeile %2 löschen?</translation>
    </message>
</context>
<context>
    <name>BackgroundProgress</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>BatchReview</name>
    <message>
        <source>Review batch corrections</source>
        <translation>Stapelkorrekturen prüfen</translation>
    </message>
    <message>
        <source>The log %1 was not read:</source>
        <translation>Das Protokoll %1 wurde nicht gelesen:</translation>
    </message>
    <message>
        <source>The filter hides this vehicle.</source>
        <translation>Der Filter blendet dieses Fahrzeug aus.</translation>
    </message>
    <message>
        <source>Undo refused</source>
        <translation>Rückgängigmachen abgelehnt</translation>
    </message>
    <message>
        <source>Batch corrections: %1</source>
        <translation>Stapelkorrekturen: %1</translation>
    </message>
    <message>
        <source>Close the log (Escape)</source>
        <translation>Protokoll schließen (Escape)</translation>
    </message>
    <message>
        <source>%1  %2  lane %3  %4</source>
        <translation>%1  %2  Spur %3  %4</translation>
    </message>
    <message>
        <source>undone</source>
        <translation>rückgängig gemacht</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Previous entry (Shift+F3)</source>
        <translation>Vorheriger Eintrag (Umschalt+F3)</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Next entry (F3)</source>
        <translation>Nächster Eintrag (F3)</translation>
    </message>
    <message>
        <source>Undo this correction</source>
        <translation>Diese Korrektur rückgängig machen</translation>
    </message>
    <message>
        <source>Vehicle %1 of the file read, %2 of this file</source>
        <translation>Fahrzeug %1 der gelesenen Datei, %2 dieser Datei</translation>
    </message>
    <message>
        <source> and </source>
        <translation> und </translation>
    </message>
    <message>
        <source>Result: %1</source>
        <translation>Ergebnis: %1</translation>
    </message>
    <message>
        <source>undone here (as the file read held it)</source>
        <translation>hier rückgängig gemacht (wie in der gelesenen Datei)</translation>
    </message>
    <message>
        <source>Check: %1</source>
        <translation>Prüfung: %1</translation>
    </message>
    <message>
        <source>Correction: %1</source>
        <translation>Korrektur: %1</translation>
    </message>
    <message>
        <source>Findings:</source>
        <translation>Befunde:</translation>
    </message>
    <message>
        <source>Before → after:</source>
        <translation>Vorher → nachher:</translation>
    </message>
    <message>
        <source>No value changed.</source>
        <translation>Kein Wert geändert.</translation>
    </message>
    <message>
        <source>Review batch corrections: choose the log</source>
        <translation>Stapelkorrekturen prüfen: Protokoll wählen</translation>
    </message>
    <message>
        <source>Logs of corrections (*.jsonl)</source>
        <translation>Korrekturprotokolle (*.jsonl)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>CatalogueChoice</name>
    <message>
        <source>No vehicle class catalogue there</source>
        <translation>Dort liegt kein Fahrzeugklassenkatalog</translation>
    </message>
    <message>
        <source>The folder %1 has no vehicle_classes.conf. A file saved there cannot be opened until a catalogue lies beside it.</source>
        <translation>Im Ordner %1 liegt keine vehicle_classes.conf. Eine dort gespeicherte Datei lässt sich erst öffnen, wenn ein Katalog neben ihr liegt.</translation>
    </message>
    <message>
        <source>Copy the catalogue of the open file (and its wimdesk_checks.conf, if any) into that folder?</source>
        <translation>Den Katalog der geöffneten Datei (und ihre wimdesk_checks.conf, falls vorhanden) in diesen Ordner kopieren?</translation>
    </message>
    <message>
        <source>Copy the catalogue</source>
        <translation>Katalog kopieren</translation>
    </message>
    <message>
        <source>Save without it</source>
        <translation>Ohne Katalog speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>ChartOverlay</name>
    <message>
        <source>%1: %2
%3: %4
%5 here — click to select one</source>
        <translation>%1: %2
%3: %4
%5 hier – Klick wählt eines aus</translation>
    </message>
    <message>
        <source>1 vehicle</source>
        <translation>1 Fahrzeug</translation>
    </message>
    <message>
        <source>%1 vehicles</source>
        <translation>%1 Fahrzeuge</translation>
    </message>
</context>
<context>
    <name>ChecksPanel</name>
    <message>
        <source>Back at the first finding</source>
        <translation>Wieder beim ersten Befund</translation>
    </message>
    <message>
        <source>Back at the last finding</source>
        <translation>Wieder beim letzten Befund</translation>
    </message>
    <message>
        <source>The checks could not start.</source>
        <translation>Die Prüfungen konnten nicht starten.</translation>
    </message>
    <message>
        <source>No vehicle in the view has a ticked finding.</source>
        <translation>Kein Fahrzeug der Ansicht hat einen angehakten Befund.</translation>
    </message>
    <message>
        <source>Checks</source>
        <translation>Prüfungen</translation>
    </message>
    <message>
        <source>Ticked: counts for stepping and for Show only these</source>
        <translation>Angehakt: zählt beim Weiterschalten und für „Nur diese zeigen“</translation>
    </message>
    <message>
        <source>Not ticked: left out of stepping and of Show only these</source>
        <translation>Nicht angehakt: beim Weiterschalten und bei „Nur diese zeigen“ ausgelassen</translation>
    </message>
    <message>
        <source>The checks of this file have not run to the end; the counts are not known.</source>
        <translation>Die Prüfungen dieser Datei sind nicht zu Ende gelaufen; die Anzahlen sind nicht bekannt.</translation>
    </message>
    <message>
        <source>Run checks</source>
        <translation>Prüfungen ausführen</translation>
    </message>
    <message>
        <source>Show only these</source>
        <translation>Nur diese zeigen</translation>
    </message>
    <message>
        <source>◀ Previous</source>
        <translation>◀ Vorheriger</translation>
    </message>
    <message>
        <source>Previous finding (Shift+F3)</source>
        <translation>Vorheriger Befund (Umschalt+F3)</translation>
    </message>
    <message>
        <source>Next ▶</source>
        <translation>Nächster ▶</translation>
    </message>
    <message>
        <source>Next finding (F3)</source>
        <translation>Nächster Befund (F3)</translation>
    </message>
</context>
<context>
    <name>DateTimePicker</name>
    <message>
        <source>Use</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message>
        <source>finding…</source>
        <translation>Suche läuft…</translation>
    </message>
    <message>
        <source>no match</source>
        <translation>kein Treffer</translation>
    </message>
    <message>
        <source>%1 matches</source>
        <translation>%1 Treffer</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>time (2023-03-06-08), plate or note</source>
        <translation>Zeit (2023-03-06-08), Kennzeichen oder Notiz</translation>
    </message>
    <message>
        <source>Previous match (Shift+Enter)</source>
        <translation>Vorheriger Treffer (Umschalt+Eingabe)</translation>
    </message>
    <message>
        <source>Next match (Enter)</source>
        <translation>Nächster Treffer (Eingabe)</translation>
    </message>
    <message>
        <source>Close (Escape)</source>
        <translation>Schließen (Esc)</translation>
    </message>
</context>
<context>
    <name>FindingsView</name>
    <message>
        <source>The correction &quot;%1&quot; was refused.</source>
        <translation>Die Korrektur „%1“ wurde abgelehnt.</translation>
    </message>
    <message>
        <source>Findings</source>
        <translation>Befunde</translation>
    </message>
    <message>
        <source>Apply: %1 (Enter after F3)</source>
        <translation>Anwenden: %1 (Eingabe nach F3)</translation>
    </message>
</context>
<context>
    <name>HealthChart</name>
    <message>
        <source>expected</source>
        <translation>erwartet</translation>
    </message>
    <message>
        <source>lane %1</source>
        <translation>Fahrstreifen %1</translation>
    </message>
    <message>
        <source>outside the band</source>
        <translation>außerhalb des Bands</translation>
    </message>
</context>
<context>
    <name>HiddenVehicleQuestion</name>
    <message>
        <source>Hidden by the filter</source>
        <translation>Vom Filter ausgeblendet</translation>
    </message>
    <message>
        <source>The table&apos;s filter hides this vehicle. Clear the filter and select it?</source>
        <translation>Der Filter der Tabelle blendet dieses Fahrzeug aus. Filter zurücksetzen und das Fahrzeug auswählen?</translation>
    </message>
</context>
<context>
    <name>HistoryMenu</name>
    <message>
        <source>Undo %1  (Ctrl+Z)</source>
        <translation>Rückgängig: %1  (Strg+Z)</translation>
    </message>
    <message>
        <source>Undo  (Ctrl+Z)</source>
        <translation>Rückgängig  (Strg+Z)</translation>
    </message>
    <message>
        <source>Redo %1  (Ctrl+Shift+Z)</source>
        <translation>Wiederholen: %1  (Strg+Umschalt+Z)</translation>
    </message>
    <message>
        <source>Redo  (Ctrl+Shift+Z)</source>
        <translation>Wiederholen  (Strg+Umschalt+Z)</translation>
    </message>
    <message>
        <source>Revert vehicle to the file as opened</source>
        <translation>Fahrzeug auf den Stand beim Öffnen zurücksetzen</translation>
    </message>
    <message>
        <source>History (1 step)</source>
        <translation>Verlauf (1 Schritt)</translation>
    </message>
    <message>
        <source>History (%1 steps)</source>
        <translation>Verlauf (%1 Schritte)</translation>
    </message>
</context>
<context>
    <name>KeptJournalsQuestion</name>
    <message>
        <source>Corrections kept for later</source>
        <translation>Für später aufbewahrte Korrekturen</translation>
    </message>
    <message>
        <source>Decide now</source>
        <translation>Jetzt entscheiden</translation>
    </message>
    <message>
        <source>Save anyway</source>
        <translation>Trotzdem speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>1 journal of corrections kept with “Decide later” is neither restored nor discarded.</source>
        <translation>1 mit „Später entscheiden“ aufbewahrtes Korrekturjournal ist weder wiederhergestellt noch verworfen.</translation>
    </message>
    <message>
        <source>%1 journals of corrections kept with “Decide later” are neither restored nor discarded.</source>
        <translation>%1 mit „Später entscheiden“ aufbewahrte Korrekturjournale sind weder wiederhergestellt noch verworfen.</translation>
    </message>
    <message>
        <source>Once the file is saved they no longer fit it: they are then only kept aside in %1.</source>
        <translation>Sobald die Datei gespeichert ist, passen sie nicht mehr zu ihr: Sie werden dann nur noch in %1 beiseitegelegt.</translation>
    </message>
</context>
<context>
    <name>LimitPair</name>
    <message>
        <source>from</source>
        <translation>von</translation>
    </message>
    <message>
        <source>to</source>
        <translation>bis</translation>
    </message>
</context>
<context>
    <name>MetaInfo</name>
    <message>
        <source>Vehicle in row %1</source>
        <translation>Fahrzeug in Zeile %1</translation>
    </message>
    <message>
        <source>No vehicle selected</source>
        <translation>Kein Fahrzeug ausgewählt</translation>
    </message>
    <message>
        <source>%1 (tzbias %2)</source>
        <translation>%1 (tzbias %2)</translation>
    </message>
    <message>
        <source>vehicle %1 of the file as opened</source>
        <translation>Fahrzeug %1 der Datei beim Öffnen</translation>
    </message>
    <message>
        <source>a part made by division</source>
        <translation>ein durch Trennen entstandener Teil</translation>
    </message>
    <message>
        <source>groups %1</source>
        <translation>Gruppen %1</translation>
    </message>
    <message>
        <source>%1: %2 (now %3)</source>
        <translation>%1: %2 (jetzt %3)</translation>
    </message>
</context>
<context>
    <name>MetaInfoForm.ui</name>
    <message>
        <source>In the file</source>
        <translation>In der Datei</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Lane</source>
        <translation>Fahrstreifen</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Geschwindigkeit</translation>
    </message>
    <message>
        <source>Class</source>
        <translation>Klasse</translation>
    </message>
    <message>
        <source>Class name</source>
        <translation>Klassenname</translation>
    </message>
    <message>
        <source>Gross weight</source>
        <translation>Gesamtgewicht</translation>
    </message>
    <message>
        <source>Axles</source>
        <translation>Achsen</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Temperatur</translation>
    </message>
    <message>
        <source>Number plate</source>
        <translation>Kennzeichen</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Notiz</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>As opened</source>
        <translation>Beim Öffnen</translation>
    </message>
    <message>
        <source>Revert vehicle</source>
        <translation>Fahrzeug zurücksetzen</translation>
    </message>
</context>
<context>
    <name>PlausibilityQuestion</name>
    <message>
        <source>Store it anyway?</source>
        <translation>Trotzdem speichern?</translation>
    </message>
    <message>
        <source>Keep the old value</source>
        <translation>Alten Wert behalten</translation>
    </message>
    <message>
        <source>Store “%1”</source>
        <translation>„%1“ speichern</translation>
    </message>
    <message>
        <source>The file allows “%1”, but it is not physically plausible.</source>
        <translation>Die Datei erlaubt „%1“, physikalisch ist es aber nicht plausibel.</translation>
    </message>
</context>
<context>
    <name>RestoreQuestion</name>
    <message>
        <source>Unsaved corrections found (%1 of %2)</source>
        <translation>Ungespeicherte Korrekturen gefunden (%1 von %2)</translation>
    </message>
    <message>
        <source>Unsaved corrections found</source>
        <translation>Ungespeicherte Korrekturen gefunden</translation>
    </message>
    <message>
        <source>Restore them</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Discard them</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>Decide later</source>
        <translation>Später entscheiden</translation>
    </message>
    <message>
        <source>1 unsaved correction from %1 was found for this file.</source>
        <translation>Für diese Datei wurde 1 ungespeicherte Korrektur vom %1 gefunden.</translation>
    </message>
    <message>
        <source>%1 unsaved corrections from %2 were found for this file.</source>
        <translation>Für diese Datei wurden %1 ungespeicherte Korrekturen vom %2 gefunden.</translation>
    </message>
    <message>
        <source>Decide later keeps them for the next time this file is opened; new corrections are kept apart.</source>
        <translation>„Später entscheiden“ bewahrt sie bis zum nächsten Öffnen dieser Datei auf; neue Korrekturen werden getrennt davon gehalten.</translation>
    </message>
</context>
<context>
    <name>SaveChecks</name>
    <message>
        <source>%1 bytes, modified %2</source>
        <translation>%1 Byte, geändert am %2</translation>
    </message>
    <message>
        <source>Save the equalised groups?</source>
        <translation>Die ausgeglichenen Gruppen speichern?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>1 vehicle&apos;s axle weights would be replaced by their group means.</source>
        <translation>Die Achslasten von 1 Fahrzeug würden durch ihre Gruppenmittel ersetzt.</translation>
    </message>
    <message>
        <source>%1 vehicles&apos; axle weights would be replaced by their group means.</source>
        <translation>Die Achslasten von %1 Fahrzeugen würden durch ihre Gruppenmittel ersetzt.</translation>
    </message>
    <message>
        <source>Nothing was corrected by hand: their axle groups held unequal weights, which were set to the group mean on opening. Unsaved, %1 keeps the weights as they were measured, and the next opening equalises them again.</source>
        <translation>Von Hand wurde nichts korrigiert: Ihre Achsgruppen hatten ungleiche Lasten, die beim Öffnen auf das Gruppenmittel gesetzt wurden. Ungespeichert behält %1 die Lasten wie gemessen, und beim nächsten Öffnen werden sie wieder ausgeglichen.</translation>
    </message>
    <message>
        <source>File changed on disk</source>
        <translation>Datei auf dem Datenträger geändert</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>Überschreiben</translation>
    </message>
    <message>
        <source>%1 was removed from disk since this window opened or last saved it.</source>
        <translation>%1 wurde vom Datenträger entfernt, seit dieses Fenster die Datei geöffnet oder zuletzt gespeichert hat.</translation>
    </message>
    <message>
        <source>%1 changed on disk since this window opened or last saved it.</source>
        <translation>%1 hat sich auf dem Datenträger geändert, seit dieses Fenster die Datei geöffnet oder zuletzt gespeichert hat.</translation>
    </message>
    <message>
        <source>As this window knew it: %1</source>
        <translation>Wie dieses Fenster sie kannte: %1</translation>
    </message>
    <message>
        <source>On disk now: no file</source>
        <translation>Jetzt auf dem Datenträger: keine Datei</translation>
    </message>
    <message>
        <source>On disk now: %1</source>
        <translation>Jetzt auf dem Datenträger: %1</translation>
    </message>
    <message>
        <source> (another file of the same size and time)</source>
        <translation> (eine andere Datei mit gleicher Größe und Zeit)</translation>
    </message>
    <message>
        <source>Overwrite writes this window&apos;s document there again.</source>
        <translation>„Überschreiben“ schreibt das Dokument dieses Fensters wieder dorthin.</translation>
    </message>
    <message>
        <source>Overwrite replaces what is on disk now with this window&apos;s document; the changes made to the file there are lost.</source>
        <translation>„Überschreiben“ ersetzt den jetzigen Inhalt auf dem Datenträger durch das Dokument dieses Fensters; die dort an der Datei gemachten Änderungen gehen verloren.</translation>
    </message>
</context>
<context>
    <name>SaveChoice</name>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Which vehicles go into the new file?</source>
        <translation>Welche Fahrzeuge kommen in die neue Datei?</translation>
    </message>
    <message>
        <source>All %1 vehicles</source>
        <translation>Alle %1 Fahrzeuge</translation>
    </message>
    <message>
        <source>Only the %1 vehicles the table shows</source>
        <translation>Nur die %1 Fahrzeuge, die die Tabelle zeigt</translation>
    </message>
    <message>
        <source>The window then edits the new file, and the next Save writes all %1 vehicles into it, not only the visible ones.</source>
        <translation>Das Fenster bearbeitet dann die neue Datei, und das nächste Speichern schreibt alle %1 Fahrzeuge hinein, nicht nur die sichtbaren.</translation>
    </message>
</context>
<context>
    <name>SaveQuestion</name>
    <message>
        <source>Unsaved corrections</source>
        <translation>Ungespeicherte Korrekturen</translation>
    </message>
</context>
<context>
    <name>ScatterTab</name>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Gross weight (t)</source>
        <translation>Gesamtgewicht (t)</translation>
    </message>
    <message>
        <source>Speed (km/h)</source>
        <translation>Geschwindigkeit (km/h)</translation>
    </message>
    <message>
        <source>Temperature (°C)</source>
        <translation>Temperatur (°C)</translation>
    </message>
    <message>
        <source>Axle weight W%1 (t)</source>
        <translation>Achslast W%1 (t)</translation>
    </message>
    <message>
        <source>Axle distance A%1 (m)</source>
        <translation>Achsabstand A%1 (m)</translation>
    </message>
    <message>
        <source>Class</source>
        <translation>Klasse</translation>
    </message>
    <message>
        <source>Single-axle group weights (t)</source>
        <translation>Lasten der Einzelachsen (t)</translation>
    </message>
    <message>
        <source>Tandem group weights (t)</source>
        <translation>Lasten der Tandemachsen (t)</translation>
    </message>
    <message>
        <source>Tridem group weights (t)</source>
        <translation>Lasten der Tridemachsen (t)</translation>
    </message>
    <message>
        <source>Axle distance A7 (m)</source>
        <translation>Achsabstand A7 (m)</translation>
    </message>
    <message>
        <source>Chart saved as %1</source>
        <translation>Diagramm gespeichert als %1</translation>
    </message>
    <message>
        <source>The chart could not be saved as %1</source>
        <translation>Das Diagramm konnte nicht als %1 gespeichert werden</translation>
    </message>
    <message>
        <source>Export the chart as PNG</source>
        <translation>Diagramm als PNG exportieren</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>PNG-Bilder (*.png)</translation>
    </message>
    <message>
        <source>all %1 vehicles; the table&apos;s filter does not apply</source>
        <translation>alle %1 Fahrzeuge; der Filter der Tabelle gilt hier nicht</translation>
    </message>
    <message>
        <source>The chart is drawn once its data is read.</source>
        <translation>Das Diagramm wird gezeichnet, sobald seine Daten gelesen sind.</translation>
    </message>
    <message>
        <source>The chart is drawn once the running task is done.</source>
        <translation>Das Diagramm wird gezeichnet, sobald die laufende Aufgabe fertig ist.</translation>
    </message>
    <message>
        <source>Lane %1</source>
        <translation>Fahrstreifen %1</translation>
    </message>
    <message>
        <source>%1 points</source>
        <translation>%1 Punkte</translation>
    </message>
    <message>
        <source>%1 points, an even sample of %2 drawn</source>
        <translation>%1 Punkte, eine gleichmäßige Auswahl von %2 gezeichnet</translation>
    </message>
    <message>
        <source>%1 points, %2 marks (points on the same pixels drawn once)</source>
        <translation>%1 Punkte, %2 Marken (Punkte auf denselben Pixeln einmal gezeichnet)</translation>
    </message>
    <message>
        <source>No file is open.</source>
        <translation>Keine Datei geöffnet.</translation>
    </message>
    <message>
        <source>No vehicle has both values.</source>
        <translation>Kein Fahrzeug hat beide Werte.</translation>
    </message>
</context>
<context>
    <name>ScatterTabForm.ui</name>
    <message>
        <source>Across</source>
        <translation>Waagrecht</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Senkrecht</translation>
    </message>
    <message>
        <source>Lane</source>
        <translation>Fahrstreifen</translation>
    </message>
    <message>
        <source>One series per lane</source>
        <translation>Eine Reihe je Fahrstreifen</translation>
    </message>
    <message>
        <source>Gross weight over time</source>
        <translation>Gesamtgewicht über der Zeit</translation>
    </message>
    <message>
        <source>Single-axle weights over time</source>
        <translation>Einzelachslasten über der Zeit</translation>
    </message>
    <message>
        <source>Speed over time per lane</source>
        <translation>Geschwindigkeit über der Zeit je Fahrstreifen</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>Zoom zurücksetzen</translation>
    </message>
    <message>
        <source>Export PNG…</source>
        <translation>PNG exportieren…</translation>
    </message>
    <message>
        <source>A click shows the table</source>
        <translation>Ein Klick zeigt die Tabelle</translation>
    </message>
    <message>
        <source>Read the chart data</source>
        <translation>Diagrammdaten lesen</translation>
    </message>
</context>
<context>
    <name>Schema</name>
    <message>
        <source>Row %1: %2 axles at %3 m</source>
        <translation>Zeile %1: %2 Achsen bei %3 m</translation>
    </message>
    <message>
        <source>Vehicle schematic</source>
        <translation>Fahrzeugskizze</translation>
    </message>
    <message>
        <source>The drawing cannot be made: %1</source>
        <translation>Die Skizze kann nicht gezeichnet werden: %1</translation>
    </message>
    <message>
        <source>No vehicle is selected.</source>
        <translation>Kein Fahrzeug ausgewählt.</translation>
    </message>
    <message>
        <source>Axle %1</source>
        <translation>Achse %1</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Wählen…</translation>
    </message>
    <message>
        <source>Click an axle to choose it for Delete or Split; click between axles to choose a place (0 to %1 m behind the first axle) for Add or Divide. With this pane in focus (F6): ← → choose an axle, Delete, S split, A add, D divide.</source>
        <translation>Ein Klick auf eine Achse wählt sie zum Löschen oder Teilen; ein Klick zwischen die Achsen wählt eine Stelle (0 bis %1 m hinter der ersten Achse) zum Hinzufügen oder Trennen. Hat dieser Bereich den Fokus (F6): ← → Achse wählen, Entf löschen, S teilen, A hinzufügen, D trennen.</translation>
    </message>
</context>
<context>
    <name>SchemaForm.ui</name>
    <message>
        <source>Axle</source>
        <translation>Achse</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Split</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>At</source>
        <translation>Bei</translation>
    </message>
    <message>
        <source>metres</source>
        <translation>Meter</translation>
    </message>
    <message>
        <source>m behind axle 1</source>
        <translation>m hinter Achse 1</translation>
    </message>
    <message>
        <source>Add axle</source>
        <translation>Achse hinzufügen</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Fahrzeug trennen</translation>
    </message>
</context>
<context>
    <name>SiteHealthTab</name>
    <message>
        <source>The site&apos;s health is shown once every vehicle is read.</source>
        <translation>Der Zustand der Messstelle wird gezeigt, sobald jedes Fahrzeug gelesen ist.</translation>
    </message>
    <message>
        <source>The site&apos;s health is read once the running task is done.</source>
        <translation>Der Zustand der Messstelle wird gelesen, sobald die laufende Aufgabe fertig ist.</translation>
    </message>
    <message>
        <source>Read the site&apos;s health</source>
        <translation>Zustand der Messstelle lesen</translation>
    </message>
    <message>
        <source>No file is open.</source>
        <translation>Keine Datei geöffnet.</translation>
    </message>
    <message>
        <source>Steering-axle weight of five-axle tractor semi-trailers</source>
        <translation>Lenkachslast fünfachsiger Sattelzüge</translation>
    </message>
    <message>
        <source>Drive-tandem spacing of five-axle tractor semi-trailers</source>
        <translation>Abstand der Antriebs-Tandemachse fünfachsiger Sattelzüge</translation>
    </message>
    <message>
        <source>Unclassified vehicles</source>
        <translation>Nicht klassifizierte Fahrzeuge</translation>
    </message>
    <message>
        <source>Vehicles per hour</source>
        <translation>Fahrzeuge pro Stunde</translation>
    </message>
    <message>
        <source>vehicles</source>
        <translation>Fahrzeuge</translation>
    </message>
</context>
<context>
    <name>StartPage</name>
    <message>
        <source>No file is open</source>
        <translation>Keine Datei geöffnet</translation>
    </message>
    <message>
        <source>Open an SWD file with Open (Ctrl+O), or drop one on the window. The vehicle class catalogue vehicle_classes.conf must lie beside it.</source>
        <translation>Öffnen Sie eine SWD-Datei mit „Öffnen“ (Strg+O) oder ziehen Sie eine auf das Fenster. Der Fahrzeugklassenkatalog vehicle_classes.conf muss neben ihr liegen.</translation>
    </message>
    <message>
        <source>Open…</source>
        <translation>Öffnen…</translation>
    </message>
    <message>
        <source>Recent files</source>
        <translation>Zuletzt geöffnet</translation>
    </message>
</context>
<context>
    <name>TableFilter</name>
    <message>
        <source>%1 of %2 vehicles</source>
        <translation>%1 von %2 Fahrzeugen</translation>
    </message>
    <message>
        <source>%1 from &quot;%2&quot;: %3</source>
        <translation>%1 von „%2“: %3</translation>
    </message>
    <message>
        <source>%1 to &quot;%2&quot;: %3</source>
        <translation>%1 bis „%2“: %3</translation>
    </message>
    <message>
        <source>The filter was not applied:</source>
        <translation>Der Filter wurde nicht angewendet:</translation>
    </message>
    <message>
        <source>The filter was refused; the table is unchanged.</source>
        <translation>Der Filter wurde abgelehnt; die Tabelle ist unverändert.</translation>
    </message>
    <message>
        <source>The filter was applied, but these limits do not apply:</source>
        <translation>Der Filter wurde angewendet, aber diese Grenzen gelten nicht:</translation>
    </message>
</context>
<context>
    <name>TableFilterForm.ui</name>
    <message>
        <source>Invert</source>
        <translation>Umkehren</translation>
    </message>
    <message>
        <source>Show exactly the vehicles that the limits leave out</source>
        <translation>Genau die Fahrzeuge zeigen, die die Grenzen auslassen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Zurücksetzen</translation>
    </message>
</context>
<context>
    <name>TableTab</name>
    <message>
        <source>%1 correction(s) typed while a task ran were not applied: another file is being opened.</source>
        <translation>%1 während einer laufenden Aufgabe eingegebene Korrektur(en) wurden nicht übernommen: Eine andere Datei wird geöffnet.</translation>
    </message>
    <message>
        <source>The value &quot;%1&quot; for %2 was not applied: the filter now hides that vehicle.</source>
        <translation>Der Wert „%1“ für %2 wurde nicht übernommen: Der Filter blendet dieses Fahrzeug jetzt aus.</translation>
    </message>
    <message>
        <source>Nothing was copied.</source>
        <translation>Nichts wurde kopiert.</translation>
    </message>
    <message>
        <source>Row %1 copied with its header, tab-separated</source>
        <translation>Zeile %1 mit Kopfzeile kopiert, tabulatorgetrennt</translation>
    </message>
    <message>
        <source>Rows %1 to %2 copied with a header, tab-separated</source>
        <translation>Zeilen %1 bis %2 mit Kopfzeile kopiert, tabulatorgetrennt</translation>
    </message>
    <message>
        <source>The table could not be sorted by %1.</source>
        <translation>Die Tabelle konnte nicht nach %1 sortiert werden.</translation>
    </message>
    <message>
        <source>The value &quot;%1&quot; was refused for %2 in row %3; the cell keeps &quot;%4&quot;.</source>
        <translation>Der Wert „%1“ wurde für %2 in Zeile %3 abgelehnt; die Zelle behält „%4“.</translation>
    </message>
    <message>
        <source>No file is open. Open an SWD file with Open (Ctrl+O).</source>
        <translation>Keine Datei geöffnet. Öffnen Sie eine SWD-Datei mit „Öffnen“ (Strg+O).</translation>
    </message>
    <message>
        <source>No vehicle is in the view. Change or clear the filter.</source>
        <translation>Kein Fahrzeug in der Ansicht. Ändern Sie den Filter oder setzen Sie ihn zurück.</translation>
    </message>
</context>
<context>
    <name>TimeLimitField</name>
    <message>
        <source>Pick a date and time</source>
        <translation>Datum und Uhrzeit wählen</translation>
    </message>
</context>
<context>
    <name>Workspace</name>
    <message>
        <source>Quit  (Ctrl+Q)</source>
        <translation>Beenden  (Strg+Q)</translation>
    </message>
    <message>
        <source>Review batch corrections…</source>
        <translation>Stapelkorrekturen prüfen…</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Cannot open file</source>
        <translation>Datei kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Opening cancelled</source>
        <translation>Öffnen abgebrochen</translation>
    </message>
    <message>
        <source>The file %1 could not be opened:</source>
        <translation>Die Datei %1 konnte nicht geöffnet werden:</translation>
    </message>
    <message>
        <source>Cannot save</source>
        <translation>Speichern nicht möglich</translation>
    </message>
    <message>
        <source>The file %1 could not be saved; it keeps what it held before:</source>
        <translation>Die Datei %1 konnte nicht gespeichert werden; sie behält ihren bisherigen Inhalt:</translation>
    </message>
    <message>
        <source>The file %1 could not be saved:</source>
        <translation>Die Datei %1 konnte nicht gespeichert werden:</translation>
    </message>
    <message>
        <source>Now editing %1 — Save writes all %2 vehicles here</source>
        <translation>Jetzt wird %1 bearbeitet – Speichern schreibt alle %2 Fahrzeuge hierher</translation>
    </message>
    <message>
        <source>Cannot copy the catalogue</source>
        <translation>Katalog kann nicht kopiert werden</translation>
    </message>
    <message>
        <source>Nothing was saved to %1.</source>
        <translation>Nach %1 wurde nichts gespeichert.</translation>
    </message>
    <message>
        <source>no vehicle_classes.conf beside %1: it cannot be opened there without one</source>
        <translation>keine vehicle_classes.conf neben %1: Ohne sie lässt sich die Datei dort nicht öffnen</translation>
    </message>
    <message>
        <source>Saving</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Wait until %1 is saved, or cancel the save.</source>
        <translation>Warten Sie, bis %1 gespeichert ist, oder brechen Sie das Speichern ab.</translation>
    </message>
    <message>
        <source>The corrections to %1 have not been saved.</source>
        <translation>Die Korrekturen an %1 wurden nicht gespeichert.</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <source>%1 no longer exists; it was removed from the recent files.</source>
        <translation>%1 existiert nicht mehr; die Datei wurde aus der Liste der zuletzt geöffneten entfernt.</translation>
    </message>
    <message>
        <source>Open…  (Ctrl+O)</source>
        <translation>Öffnen…  (Strg+O)</translation>
    </message>
    <message>
        <source>Save  (Ctrl+S)</source>
        <translation>Speichern  (Strg+S)</translation>
    </message>
    <message>
        <source>Save As…  (Ctrl+Shift+S)</source>
        <translation>Speichern unter…  (Strg+Umschalt+S)</translation>
    </message>
    <message>
        <source>Export visible as CSV…</source>
        <translation>Sichtbare als CSV exportieren…</translation>
    </message>
    <message>
        <source>Recent files</source>
        <translation>Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>Cannot export</source>
        <translation>Exportieren nicht möglich</translation>
    </message>
    <message>
        <source>The visible vehicles could not be exported to %1:</source>
        <translation>Die sichtbaren Fahrzeuge konnten nicht nach %1 exportiert werden:</translation>
    </message>
    <message>
        <source>Exporting %1 vehicles to %2…</source>
        <translation>%1 Fahrzeuge werden nach %2 exportiert…</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>The visible vehicles were not exported:</source>
        <translation>Die sichtbaren Fahrzeuge wurden nicht exportiert:</translation>
    </message>
    <message>
        <source>Export the visible vehicles as CSV</source>
        <translation>Die sichtbaren Fahrzeuge als CSV exportieren</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Groups equalised, not saved</source>
        <translation>Gemittelt, nicht gespeichert</translation>
    </message>
    <message>
        <source>Unsaved corrections</source>
        <translation>Ungespeicherte Korrekturen</translation>
    </message>
    <message>
        <source>Axle groups with unequal weights were set to the group mean on opening; no correction was made. Save writes the equalised groups.</source>
        <translation>Achsgruppen mit ungleichen Lasten wurden beim Öffnen auf das Gruppenmittel gesetzt; korrigiert wurde nichts. Speichern schreibt die ausgeglichenen Gruppen.</translation>
    </message>
    <message>
        <source>%1 of %2 vehicles</source>
        <translation>%1 von %2 Fahrzeugen</translation>
    </message>
    <message>
        <source>No file</source>
        <translation>Keine Datei</translation>
    </message>
    <message>
        <source>Opening %1…</source>
        <translation>%1 wird geöffnet…</translation>
    </message>
    <message>
        <source>Edit refused</source>
        <translation>Änderung abgelehnt</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Axle edit refused</source>
        <translation>Achsänderung abgelehnt</translation>
    </message>
    <message>
        <source>Checks</source>
        <translation>Prüfungen</translation>
    </message>
    <message>
        <source>Vehicle in row %1 selected</source>
        <translation>Fahrzeug in Zeile %1 ausgewählt</translation>
    </message>
    <message>
        <source>Open an SWD file</source>
        <translation>SWD-Datei öffnen</translation>
    </message>
    <message>
        <source>SWD files (*.swd)</source>
        <translation>SWD-Dateien (*.swd)</translation>
    </message>
    <message>
        <source>Save the visible vehicles as</source>
        <translation>Die sichtbaren Fahrzeuge speichern unter</translation>
    </message>
    <message>
        <source>Save all vehicles as</source>
        <translation>Alle Fahrzeuge speichern unter</translation>
    </message>
    <message>
        <source>Cannot undo</source>
        <translation>Rückgängig nicht möglich</translation>
    </message>
    <message>
        <source>Cannot redo</source>
        <translation>Wiederholen nicht möglich</translation>
    </message>
    <message>
        <source>Cannot revert</source>
        <translation>Zurücksetzen nicht möglich</translation>
    </message>
    <message>
        <source>The vehicle is as it was opened.</source>
        <translation>Das Fahrzeug ist so, wie es geöffnet wurde.</translation>
    </message>
    <message>
        <source>Opened for viewing</source>
        <translation>Zum Ansehen geöffnet</translation>
    </message>
    <message>
        <source>%1 corrects this file. This window shows it for viewing; corrections are refused until that one closes it.</source>
        <translation>%1 korrigiert diese Datei. Dieses Fenster zeigt sie nur zum Ansehen; Korrekturen werden abgelehnt, bis jenes sie schließt.</translation>
    </message>
    <message>
        <source>%1 journal(s) of corrections for an earlier state of this file are kept aside in %2</source>
        <translation>%1 Korrekturjournal(e) zu einem früheren Stand dieser Datei in %2 beiseitegelegt</translation>
    </message>
    <message>
        <source>Corrections kept aside</source>
        <translation>Korrekturen beiseitegelegt</translation>
    </message>
    <message>
        <source>This file changed since corrections were made to it, so they were not offered. Their journal is kept aside in %1.</source>
        <translation>Diese Datei hat sich geändert, seit Korrekturen an ihr gemacht wurden; sie wurden daher nicht angeboten. Ihr Journal liegt beiseite in %1.</translation>
    </message>
    <message>
        <source>Not saved: corrections kept for later are still undecided</source>
        <translation>Nicht gespeichert: Für später aufbewahrte Korrekturen sind noch unentschieden</translation>
    </message>
    <message>
        <source>Cannot restore</source>
        <translation>Wiederherstellen nicht möglich</translation>
    </message>
    <message>
        <source>Undo: %1</source>
        <translation>Rückgängig: %1</translation>
    </message>
    <message>
        <source>Redo: %1</source>
        <translation>Wiederholen: %1</translation>
    </message>
</context>
<context>
    <name>WorkspaceForm.ui</name>
    <message>
        <source>File ▾</source>
        <translation>Datei ▾</translation>
    </message>
    <message>
        <source>Open…</source>
        <translation>Öffnen…</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save As…</source>
        <translation>Speichern unter…</translation>
    </message>
    <message>
        <source>Edit ▾</source>
        <translation>Bearbeiten ▾</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Tabelle</translation>
    </message>
    <message>
        <source>Chart</source>
        <translation>Diagramm</translation>
    </message>
    <message>
        <source>Site health</source>
        <translation>Messstelle</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
</TS>
