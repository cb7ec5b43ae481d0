// Placeholder until this page is built; the route table already points here.
export default function SettingsPage() {
  return <h1>Settings</h1>;
}
