// Placeholder until this page is built; the route table already points here.
export default function DashboardPage() {
  return <h1>Dashboard</h1>;
}
